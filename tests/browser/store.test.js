// SPDX-License-Identifier: MIT
// The save in localStorage: what is not the game's reads as absent, a journal left by a closed
// page is completed, and a full quota is said on the page while play goes on.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const h = require("./harness.js");

const SETTINGS = "BattleScreen/Menu/settingTab/SettingListViewport";
const TRANSFER = `${SETTINGS}/SettingList/SaveTransferRow`;
const CONFIRM = "BattleScreen/WeaponPropertyViewArea/SaveImportConfirm/Panel";
const QUESTION = "SaveQuestion/Panel";
const stored = () => {
  const out = {};
  for (let i = 0; i < localStorage.length; ++i) {
    const k = localStorage.key(i);
    if (k.startsWith("ricochet-squad")) out[k] = localStorage.getItem(k);
  }
  return out;
};

// Opens the settings tab and brings its last row, the save row, into view with a finger.
async function saveRowInView(page) {
  const inView = (d) => {
    const y = h.screenPoint(d, `${TRANSFER}/importSaveButton`).y;
    return y > 1070 && y < 1240;
  };
  const tabOpen = (d) => d.scene.find((n) => n.path === "BattleScreen/Menu/settingTab").active;
  let d = await h.until(page, (x) => h.node(x, "settingTabButton"), { what: "the menu" });
  if (!tabOpen(d)) {
    await h.tap(page, d, "BattleScreen/Menu/settingTabButton");
    d = await h.until(page, tabOpen, { what: "the settings tab" });
  }
  if (inView(d)) return d;
  await new Promise((r) => setTimeout(r, 800));  // the tab's opening
  await page.touchscreen.touchStart(375, 1250);
  for (let y = 1230; y >= 1050; y -= 20) await page.touchscreen.touchMove(375, y);
  await page.touchscreen.touchEnd();
  return h.until(page, inView, { what: "the save row in view" });
}

test("the browser's store", async (t) => {
  const server = await h.startServer();
  const browser = await h.launch();
  t.after(async () => { await browser.close(); await server.stop(); });

  await t.test("damaged entries read as absent; a journal left behind is completed", async () => {
    const seed = () => {
      if (sessionStorage.getItem("seeded")) return;
      sessionStorage.setItem("seeded", "1");
      const put = (k, v) => localStorage.setItem(`ricochet-squad/${k}`, v);
      put("isNotNew", "i:1");
      put("nowStage", "i:12x");           // not a number
      put("weaponLv[1]", "i:99999999999");  // beyond 32 bits
      put("coinNumLong", "7");             // no type
      put("weaponLv[2]", "i:5");
      localStorage.setItem("other-game/nowStage", "i:50");  // another page's, never read
      // A commit the page did not finish: weaponLv[2] and weaponLv[3] belong together.
      localStorage.setItem("ricochet-squad:journal",
                           JSON.stringify({ set: { "weaponLv[2]": "i:7", "weaponLv[3]": "i:4" }, remove: [] }));
    };
    const page = await h.openPage(browser, server.url, { beforeLoad: seed });
    await h.firstFrame(page);
    const d = await h.until(page, (x) => h.node(x, "heroTabButton"), { what: "the game" });
    assert.equal(d.controller.nowStage, 1, "a damaged stage reads as the first");
    assert.deepEqual(d.controller.weaponLv.slice(1, 4), [0, 7, 4]);
    assert.equal(d.store["weaponLv[2]"], 7);
    const left = await page.evaluate(() => ({
      journal: localStorage.getItem("ricochet-squad:journal"),
      lv3: localStorage.getItem("ricochet-squad/weaponLv[3]"),
      other: localStorage.getItem("other-game/nowStage"),
    }));
    assert.deepEqual(left, { journal: null, lv3: "i:4", other: "i:50" });
    h.assertClean(page);
    await page.browserContext().close();
  });

  await t.test("a frame's commit is one journal write; its keys follow after the frame; the journal alone restores it", async () => {
    const seed = () => {
      if (sessionStorage.getItem("seeded")) return;
      sessionStorage.setItem("seeded", "1");
      localStorage.setItem("ricochet-squad/isNotNew", "i:1");
      localStorage.setItem("ricochet-squad/nowStage", "i:30");
    };
    const page = await h.openPage(browser, `${server.url}?drive=script&seed=7`, { beforeLoad: seed });
    await h.firstFrame(page);
    await h.run(page, ["set-text coinNumLong 1000000", "start", "click weaponTabButton", "frames 40"]);
    await new Promise((r) => setTimeout(r, 200));
    const seen = await page.evaluate(async (readStored) => {
      const stored = eval(readStored);  // eslint-disable-line no-eval
      const writes = [];
      const setItem = Storage.prototype.setItem;
      Storage.prototype.setItem = function (k, v) { writes.push(k); return setItem.call(this, k, v); };
      // Frames run inside this one task: what is stored when they return is what a page killed
      // right after them would leave.
      // The axe's level and the coins it costs change in one frame.
      window.ricochet.run(["click BattleScreen/Menu/weaponTab/WeaponListViewport/weaponView/Weapon0/buttonCanUpgadeObj",
                           "frames 3"]);
      const atEnd = { stored: stored(), writes: writes.splice(0) };
      await new Promise((r) => setTimeout(r, 200));
      Storage.prototype.setItem = setItem;
      return { atEnd, after: stored(), later: writes, dump: window.ricochet.dump() };
    }, `(${stored})`);
    const journal = JSON.parse(seen.atEnd.stored["ricochet-squad:journal"]);
    assert.equal(journal.set["weaponLv[0]"], "i:1", "the purchase is in the journal");
    assert.ok(journal.set.coinNumLong, "with its price");
    assert.ok(seen.atEnd.writes.every((k) => k === "ricochet-squad:journal"),
              `once journalled, every write in the frames goes to the journal: ${seen.atEnd.writes}`);
    assert.ok(Object.keys(journal.set).some((k) => seen.atEnd.stored[`ricochet-squad/${k}`] !== journal.set[k]),
              "the keys are not written in the frame");
    assert.equal(seen.after["ricochet-squad:journal"], undefined, "after the frame the journal is done with");
    for (const [k, v] of Object.entries(journal.set)) assert.equal(seen.after[`ricochet-squad/${k}`], v, k);
    assert.ok(seen.later.length >= Object.keys(journal.set).length);

    // A page killed with the keys still unwritten: the next start completes them from the journal.
    const copy = await h.openPage(browser, `${server.url}?drive=script&seed=7`, {
      beforeLoad: (entries) => {
        if (sessionStorage.getItem("seeded")) return;
        sessionStorage.setItem("seeded", "1");
        localStorage.clear();
        for (const [k, v] of Object.entries(entries)) localStorage.setItem(k, v);
      },
      beforeLoadArgs: [seen.atEnd.stored],
    });
    await h.firstFrame(copy);
    const d = await h.dump(copy);
    for (const k of Object.keys(journal.set)) assert.deepEqual(d.store[k], seen.dump.store[k], k);
    assert.equal(await copy.evaluate(() => localStorage.getItem("ricochet-squad:journal")), null);
    h.assertClean(page);
    h.assertClean(copy);
    await page.browserContext().close();
    await copy.browserContext().close();
  });

  await t.test("a damaged save offers its newest good backup; left, it stays; restored, it plays", async () => {
    const seed = (good, broken) => {
      if (sessionStorage.getItem("seeded")) return;
      sessionStorage.setItem("seeded", "1");
      localStorage.setItem("ricochet-squad/isNotNew", "i:1");
      localStorage.setItem("ricochet-squad/weaponLv[0]", "i:2");
      localStorage.setItem("ricochet-squad/nowStage", "i:12x");
      localStorage.setItem("ricochet-squad-backup/ricochet-export-20261223-090000.json", good.replace('"value": 6', '"value": 5'));
      localStorage.setItem("ricochet-squad-backup/ricochet-export-20261224-101500.json", good);
      localStorage.setItem("ricochet-squad-backup/ricochet-export-20261225-080000.json", broken);
    };
    const good = h.saveDocument({ isNotNew: 1, nowStage: 12, "weaponLv[0]": 6 });
    // The newest backup was cut short: the one before it is offered.
    const broken = good.slice(0, good.length / 2);
    const page = await h.openPage(browser, server.url, { touch: true, languages: ["en-US"], beforeLoad: seed,
                                                        beforeLoadArgs: [good, broken] });
    await h.firstFrame(page);
    let d = await h.until(page, (x) => h.node(x, "saveQuestionRestoreButton"), { what: "the question" });
    assert.match(h.node(d, "saveQuestionDesText").text, /24 Dec, 10:15/);
    assert.match(h.node(d, "saveQuestionDetailsText").text, /nowStage/);
    assert.equal(h.node(d, "heroTabButton"), undefined, "no game runs on the damaged save");
    const before = await page.evaluate(stored);

    await h.tap(page, d, `${QUESTION}/saveQuestionQuitButton`);
    await page.waitForFunction(() => document.getElementById("notice").classList.contains("shown"), { timeout: 10000 });
    assert.match(await page.evaluate(() => document.getElementById("notice").textContent), /left as it is/);
    d = await h.dump(page);
    assert.equal(h.node(d, "heroTabButton"), undefined);
    assert.deepEqual(await page.evaluate(stored), before, "leaving it changes nothing stored");

    await page.reload({ waitUntil: "load" });
    await h.firstFrame(page);
    d = await h.until(page, (x) => h.node(x, "saveQuestionRestoreButton"), { what: "the question again" });
    await h.tap(page, d, `${QUESTION}/saveQuestionRestoreButton`);
    d = await h.until(page, (x) => h.node(x, "heroTabButton"), { what: "the game on the backup" });
    assert.equal(d.controller.nowStage, 12);
    assert.equal(d.controller.weaponLv[0], 6);
    const after = await page.evaluate(stored);
    assert.equal(after["ricochet-squad/nowStage"], "i:12");
    const [kept] = Object.keys(after).filter((k) => k.startsWith("ricochet-squad-damaged/"));
    assert.deepEqual(JSON.parse(after[kept]), { "isNotNew": "i:1", "weaponLv[0]": "i:2", "nowStage": "i:12x" },
                     "the damaged save is kept whole");

    await page.reload({ waitUntil: "load" });
    await h.firstFrame(page);
    d = await h.until(page, (x) => h.node(x, "heroTabButton"), { what: "the game after a reload" });
    assert.equal(d.controller.weaponLv[0], 6);
    h.assertClean(page);
    await page.browserContext().close();
  });

  await t.test("a full quota is said on the page, play goes on and what was stored stays", async () => {
    const page = await h.openPage(browser, server.url, { allow: [/QuotaExceeded|exceeded the quota/i] });
    await h.firstFrame(page);
    await h.until(page, (x) => (x.store.offLineStartTime || 0) > 0, { what: "the first writes" });
    // Everything else the origin may hold is taken by filler.
    await page.evaluate(() => {
      let chunk = "x".repeat(1 << 20);
      for (let i = 0; chunk.length > 0; ++i) {
        try { localStorage.setItem(`filler-${i}`, chunk); } catch (e) { chunk = chunk.slice(Math.ceil(chunk.length / 2)); }
      }
    });
    const saved = () => {
      const out = {};
      for (let i = 0; i < localStorage.length; ++i) {
        const k = localStorage.key(i);
        if (k.startsWith("ricochet-squad/")) out[k] = localStorage.getItem(k);
      }
      return out;
    };
    const before = await page.evaluate(saved);
    await page.waitForFunction(() => document.getElementById("notice").classList.contains("shown"), { timeout: 30000 });
    const said = await page.evaluate(() => document.getElementById("notice").textContent);
    assert.match(said, /storage is full/);
    const played = (await h.dump(page)).controller.coinNum;
    const d = await h.until(page, (x) => x.controller.coinNum > played, { ms: 20000, what: "play going on" });
    assert.ok(d.controller.coinNum > played);
    const after = await page.evaluate(saved);
    for (const [key, value] of Object.entries(before)) {
      assert.ok(key in after, `${key} is still stored`);
      assert.match(after[key], /^(i:-?\d+|s:)/, `${key} still holds one of the game's values (was ${value})`);
    }
    h.assertClean(page);
    await page.browserContext().close();
  });
});

test("export and import in the page", async (t) => {
  const server = await h.startServer();
  const browser = await h.launch();
  t.after(async () => { await browser.close(); await server.stop(); });

  await t.test("the export is a download of the desktop's document; importing it back restores the save", async () => {
    const seed = () => {
      if (sessionStorage.getItem("seeded")) return;
      sessionStorage.setItem("seeded", "1");
      localStorage.setItem("ricochet-squad/isNotNew", "i:1");
      localStorage.setItem("ricochet-squad/weaponLv[0]", "i:9");
    };
    const page = await h.openPage(browser, `${server.url}?drive=script`, { beforeLoad: seed });
    await h.firstFrame(page);
    // The download itself is the browser's; the page says what it handed over.
    await page.evaluate(() => {
      window.downloads = [];
      const click = HTMLAnchorElement.prototype.click;
      HTMLAnchorElement.prototype.click = function () {
        window.downloads.push(fetch(this.href).then((r) => r.text()).then((text) => ({ name: this.download, text })));
        return click.call(this);
      };
    });
    await h.run(page, ["start", "frames 5", "click settingTabButton", "frames 2", "click exportSaveButton", "frames 1"]);
    const [file] = await page.evaluate(() => Promise.all(window.downloads));
    assert.match(file.name, /^ricochet-export-\d{8}-\d{6}\.json$/);
    const doc = JSON.parse(file.text);
    assert.equal(doc.format, "ricochet-squad-save");
    assert.deepEqual(doc.keys["weaponLv[0]"], { type: "int", value: 9 });
    const backups = await page.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith("ricochet-squad-backup/")));
    assert.equal(backups.length, 1, "a backup at the start");

    // The save moves on, then the exported file comes back: level 9 again.
    await h.run(page, ["frames 2"]);
    await page.evaluate(() => localStorage.setItem("ricochet-squad/weaponLv[0]", "i:20"));
    const offered = await page.evaluate((text) => Module.ccall("ricochet_offer_import", "number", ["string"], [text]), file.text);
    assert.equal(offered, 1);
    await h.run(page, ["click importSaveButton", "frames 1", "click importSaveConfirmButton", "frames 3"]);
    const d = await h.dump(page);
    assert.equal(d.controller.weaponLv[0], 9);
    assert.equal(await page.evaluate(() => localStorage.getItem("ricochet-squad/weaponLv[0]")), "i:9");
    h.assertClean(page);
    await page.browserContext().close();
  });

  await t.test("a damaged document is refused and the save stays", async () => {
    const page = await h.openPage(browser, `${server.url}?drive=script`);
    await h.firstFrame(page);
    await h.run(page, ["set-int weaponLv[0] 4", "start", "frames 5", "click settingTabButton", "frames 2"]);
    await page.evaluate(() => Module.ccall("ricochet_offer_import", "number", ["string"],
      [JSON.stringify({ format: "ricochet-squad-save", formatVersion: 1, gameVersion: "1", keys: {}, sha256: "0" })]));
    await h.run(page, ["click importSaveButton", "frames 1", "click importSaveConfirmButton", "frames 3"]);
    const d = await h.dump(page);
    assert.equal(d.controller.weaponLv[0], 4);
    const texts = d.scene.filter((n) => n.active && typeof n.text === "string").map((n) => n.text);
    assert.ok(texts.some((x) => /sha256|checksum/.test(x)), `the refusal names the checksum: ${texts.filter((x) => /mport/i.test(x))}`);
    h.assertClean(page);
    await page.browserContext().close();
  });
  await t.test("a tap on import opens the file picker; a good file replaces the save, a damaged one is refused", async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "ricochet-pick-"));
    t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
    const good = path.join(dir, "good.json");
    fs.writeFileSync(good, h.saveDocument({ isNotNew: 1, "weaponLv[0]": 9 }));
    const text = fs.readFileSync(good, "utf8");
    // Damaged files, each refused with the desktop's words.
    const damaged = [
      { name: "changed.json", text: text.replace('"value": 9', '"value": 10'), said: /^Import refused: bad field sha256$/ },
      { name: "cut.json", text: text.slice(0, 60), said: /^Import failed: the file is not a JSON document \(.*parse error/ },
    ];
    const seed = () => {
      if (sessionStorage.getItem("seeded")) return;
      sessionStorage.setItem("seeded", "1");
      localStorage.setItem("ricochet-squad/isNotNew", "i:1");
      localStorage.setItem("ricochet-squad/weaponLv[0]", "i:4");
    };
    const page = await h.openPage(browser, server.url, { touch: true, languages: ["en-US"], beforeLoad: seed });
    await h.firstFrame(page);
    let d = await saveRowInView(page);
    // Picks `file` through the picker the import button opens and confirms; resolves with the dump
    // once the game says how it went.
    const importPicked = async (file, x) => {
      const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: 10000 }),
                                           h.tap(page, x, `${TRANSFER}/importSaveButton`)]);
      assert.equal(chooser.isMultiple(), false);
      await chooser.accept([file]);
      const asked = await h.until(page, (y) => h.node(y, "importSaveConfirmButton"), { what: "the confirmation" });
      await new Promise((r) => setTimeout(r, 500));  // the confirmation's opening
      await h.tap(page, asked, `${CONFIRM}/importSaveConfirmButton`);
      return h.until(page, (y) => !h.node(y, "importSaveConfirmButton") &&
                                  h.shownTexts(y).some((s) => /^Import|^Save imported/.test(s)),
                     { what: "the import's outcome" });
    };
    assert.equal(await page.evaluate(() => document.querySelector("input[type=file]")), null, "no picker before the tap");
    d = await importPicked(good, d);
    assert.ok(h.shownTexts(d).includes("Save imported"), h.shownTexts(d).filter((s) => /mport/.test(s)).join(" | "));
    assert.equal(d.controller.weaponLv[0], 9);
    assert.equal(await page.evaluate(() => localStorage.getItem("ricochet-squad/weaponLv[0]")), "i:9");
    assert.equal(await page.evaluate(() => document.querySelector("input[type=file]").accept), ".json,application/json");

    for (const c of damaged) {
      const file = path.join(dir, c.name);
      fs.writeFileSync(file, c.text);
      d = await saveRowInView(page);  // the game was built again from the new save
      const before = await page.evaluate(stored);
      d = await importPicked(file, d);
      assert.ok(h.shownTexts(d).some((s) => c.said.test(s)), `${c.name}: ${h.shownTexts(d).filter((s) => /mport/.test(s))}`);
      assert.equal(d.controller.weaponLv[0], 9, c.name);
      const after = await page.evaluate(stored);
      for (const key of Object.keys(before)) assert.ok(key in after, `${c.name}: ${key} is still stored`);
      assert.equal(after["ricochet-squad/weaponLv[0]"], "i:9", c.name);
    }
    h.assertClean(page);
    await page.browserContext().close();
  });
});
