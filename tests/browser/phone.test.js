// SPDX-License-Identifier: MIT
// On a phone (Chromium's device emulation): the portrait picture fits the screen in each language,
// a thumb held on Upgrade keeps buying with no menu or selection, the phone turned sideways keeps
// the portrait picture, and a notch's safe area stays clear of it.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const h = require("./harness.js");

const CLOCK = 1766448000;
const SEED = 7;
const QUERY = `?drive=script&seed=${SEED}&clock=${CLOCK}`;
const SEEDED = [
  "set-int nowStage 37", "set-text coinNumLong 1000000000000", "set-int weaponLv[0] 12", "set-int weaponLv[1] 3",
  "set-int isNotNew 1", "start", "frames 90",
];
const PAGE_COLOUR = [0x12, 0x0e, 0x1c];  // index.html's background, which fills the letterbox
// The battle screen's fixed parts a player must see and reach, near every edge of the picture.
const HUB = [
  "BattleScreen/PowerPanel/powerPointText", "BattleScreen/ResourceArea/coinResourceObj",
  "BattleScreen/ResourceArea/DiamondResourceObj", "BattleScreen/StageDisplay/stageText",
  "BattleScreen/Menu/heroTabButton", "BattleScreen/Menu/weaponTabButton", "BattleScreen/Menu/shopTabButton",
  "BattleScreen/Menu/settingTabButton", "BattleScreen/Menu/weaponTab/WeaponListViewport/weaponView/Weapon0",
];
const VIEW_UPGRADE = "BattleScreen/WeaponPropertyViewArea/WeaponPropertyView/Panel/upgradeButtonArea/upgradeButton";
const LANDSCAPE = { ...h.PHONE, width: h.PHONE.height, height: h.PHONE.width };

// Screenshots go to RICOCHET_SHOTS when it names a folder, for a person to look at.
function keepShot(name, base64) {
  const dir = process.env.RICOCHET_SHOTS;
  if (dir) fs.writeFileSync(path.join(dir, `${name}.png`), Buffer.from(base64, "base64"));
}

async function openPhone(browser, server, options = {}) {
  const page = await h.openPage(browser, server.url + QUERY, { device: h.PHONE, ...options });
  await h.firstFrame(page);
  await h.run(page, SEEDED);
  await h.drawn(page);
  return page;
}

const touch = (page, type, p) => page._client().send("Input.dispatchTouchEvent", {
  type, touchPoints: type === "touchEnd" ? [] : [{ x: p.x, y: p.y }],
});

// The screenshot's colours along a line across the page, in CSS pixels (decoded by the page).
async function colours(page, shot, points) {
  return page.evaluate(async (b64, pts, ratio) => {
    const img = await createImageBitmap(await (await fetch(`data:image/png;base64,${b64}`)).blob());
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    return pts.map(([x, y]) => Array.from(g.getImageData(Math.round(x * ratio), Math.round(y * ratio), 1, 1).data.slice(0, 3)));
  }, shot, points, await page.evaluate(() => devicePixelRatio));
}
const isPageColour = (rgb) => rgb.every((v, i) => Math.abs(v - PAGE_COLOUR[i]) <= 3);

// The picture lies inside `area` (CSS pixels) with the hub inside the picture, the canvas's pixels
// are the screen's, and the screenshot shows the page's colour just outside the picture and the
// game's just inside it, on both sides of the letterbox.
async function assertFits(page, area, what) {
  const box = await h.pictureBox(page);
  const eps = 1;
  assert.ok(box.x >= area.x - eps && box.y >= area.y - eps && box.x + box.w <= area.x + area.w + eps &&
            box.y + box.h <= area.y + area.h + eps, `${what}: picture ${JSON.stringify(box)} outside ${JSON.stringify(area)}`);
  const pixels = await page.evaluate(() => [canvas.width, canvas.height, devicePixelRatio]);
  assert.equal(pixels[0], Math.floor(box.canvas.w * pixels[2]), `${what}: canvas width in device pixels`);
  assert.equal(pixels[1], Math.floor(box.canvas.h * pixels[2]), `${what}: canvas height in device pixels`);
  const d = await h.dump(page);
  for (const name of HUB) {
    const p = h.pagePoint(box, d, name);
    assert.ok(p.x > box.x && p.x < box.x + box.w && p.y > box.y && p.y < box.y + box.h, `${what}: ${name} at ${p.x},${p.y}`);
  }
  const shot = await page.screenshot({ encoding: "base64" });
  const tall = box.h < area.h - 8;  // bands above and below; else beside
  const mid = tall ? box.x + box.w / 2 : box.y + box.h / 2;
  const at = (a) => (tall ? [mid, a] : [a, mid]);
  const [lo, hi] = tall ? [box.y, box.y + box.h] : [box.x, box.x + box.w];
  const [outLo, inLo, inHi, outHi] = await colours(page, shot, [at(lo - 3), at(lo + 3), at(hi - 3), at(hi + 3)]);
  assert.ok(isPageColour(outLo) && isPageColour(outHi), `${what}: the bands are the page's colour: ${outLo} ${outHi}`);
  assert.ok(!isPageColour(inLo) && !isPageColour(inHi), `${what}: the picture reaches its edges: ${inLo} ${inHi}`);
  return { box, shot, dump: d };
}

// A tap on the hero tab's button (a finger, at the page point the letterbox puts it) opens it.
async function assertTapHits(page, box, what) {
  const d = await h.dump(page);
  const p = h.pagePoint(box, d, "BattleScreen/Menu/heroTabButton");
  await page.touchscreen.tap(p.x, p.y);
  await h.drawn(page);
  await h.run(page, ["frames 10"]);
  const after = await h.dump(page);
  assert.equal(after.scene.find((n) => n.path === "BattleScreen/Menu/weaponTab").active, false,
               `${what}: the tap at ${p.x},${p.y} did not reach the hero tab's button`);
}

test("on a phone", async (t) => {
  const server = await h.startServer();
  const browser = await h.launch();
  t.after(async () => { await browser.close(); await server.stop(); });
  const screen = { x: 0, y: 0, w: h.PHONE.width, h: h.PHONE.height };

  await t.test("upright, the picture fills the screen's width in every language", async () => {
    const cases = [
      { languages: ["zh-CN"], settings: "设置" },
      { languages: ["zh-TW"], settings: "設定" },
      { languages: ["en"], settings: "Settings" },
    ];
    for (const c of cases) {
      const page = await openPhone(browser, server, { languages: c.languages });
      const { box, shot, dump } = await assertFits(page, screen, c.languages[0]);
      assert.ok(Math.abs(box.w - h.PHONE.width) < 1, `${c.languages[0]}: the picture is ${box.w} wide`);
      assert.equal(h.node(dump, "menuSettingToggleText").text, c.settings, c.languages[0]);
      keepShot(`phone-${c.languages[0]}`, shot);
      h.assertClean(page);
      await page.browserContext().close();
    }
  });

  await t.test("a thumb held on Upgrade keeps buying, with no menu or selection; a tap buys one", async () => {
    const page = await openPhone(browser, server);
    await page.evaluate(() => {
      window.menus = [];
      addEventListener("contextmenu", (e) => window.menus.push(e), { capture: true });
    });
    await h.run(page, ["click Weapon0", "frames 60"]);
    const box = await h.pictureBox(page);
    const d = await h.until(page, (x) => h.node(x, "upgradeButton"), { what: "the axe's view" });
    const button = h.pagePoint(box, d, VIEW_UPGRADE);
    const level = async () => (await h.dump(page)).controller.weaponLv[0];
    const before = await level();

    // Held for a second of the page's time (past any long-press delay) and two of the game's.
    await touch(page, "touchStart", button);
    await h.drawn(page);
    await new Promise((r) => setTimeout(r, 1000));
    await h.run(page, ["frames 120"]);
    await touch(page, "touchEnd");
    await h.drawn(page);
    await h.run(page, ["frames 10"]);
    const held = await level();
    assert.ok(held - before >= 10, `a two-second hold bought ${held - before} levels`);
    await h.run(page, ["frames 60"]);
    assert.equal(await level(), held, "the hold ended with the touch");

    const said = await page.evaluate(() => {
      const out = { menus: window.menus.length, shown: window.menus.filter((e) => !e.defaultPrevented).length,
                    selected: String(getSelection()) };
      // A long press's menu, asked for directly: the page refuses it.
      out.refused = !document.getElementById("canvas").dispatchEvent(
        new MouseEvent("contextmenu", { bubbles: true, cancelable: true }));
      // What a long press on words would select: the page's text (a notice) cannot be.
      const notice = document.getElementById("notice");
      notice.textContent = "words to hold a thumb on";
      notice.classList.add("shown");
      getSelection().selectAllChildren(notice);
      out.selectable = String(getSelection());
      getSelection().removeAllRanges();
      notice.classList.remove("shown");
      return out;
    });
    t.diagnostic(`held ${held - before} levels; contextmenu events from the long press: ${said.menus}`);
    assert.equal(said.shown, 0, "a context menu was let through");
    assert.equal(said.selected, "", "the long press selected something");
    assert.ok(said.refused, "a contextmenu event was not refused");
    assert.equal(said.selectable, "", "the page's text can be selected");

    await touch(page, "touchStart", button);
    await h.drawn(page);
    await touch(page, "touchEnd");
    await h.drawn(page);
    await h.run(page, ["frames 30"]);
    assert.equal(await level(), held + 1, "a quick tap buys exactly one level");
    h.assertClean(page);
    await page.browserContext().close();
  });

  await t.test("turned sideways, the portrait picture is letterboxed and taps still land", async () => {
    const page = await openPhone(browser, server);
    await page.setViewport({ width: LANDSCAPE.width, height: LANDSCAPE.height, deviceScaleFactor: LANDSCAPE.deviceScaleFactor,
                             hasTouch: true, isMobile: true });
    await page.waitForFunction((w) => document.getElementById("canvas").getBoundingClientRect().width === w, {},
                               LANDSCAPE.width);
    await h.drawn(page);
    const { box, shot } = await assertFits(page, { x: 0, y: 0, w: LANDSCAPE.width, h: LANDSCAPE.height }, "landscape");
    assert.ok(Math.abs(box.h - LANDSCAPE.height) < 1 && box.w < LANDSCAPE.width / 2, `picture ${JSON.stringify(box)}`);
    keepShot("phone-landscape", shot);
    await assertTapHits(page, box, "landscape");
    h.assertClean(page);
    await page.browserContext().close();
  });

  await t.test("the notch's and the home bar's insets stay clear, upright and sideways", async () => {
    const cases = [
      { name: "upright", device: h.PHONE, insets: { top: 47, bottom: 34, left: 0, right: 0 } },
      { name: "sideways", device: LANDSCAPE, insets: { top: 0, bottom: 21, left: 47, right: 47 } },
    ];
    for (const c of cases) {
      const page = await h.openPage(browser, server.url + QUERY, { device: c.device });
      await page._client().send("Emulation.setSafeAreaInsetsOverride", { insets: c.insets });
      await h.firstFrame(page);
      await h.run(page, SEEDED);
      const area = { x: c.insets.left, y: c.insets.top, w: c.device.width - c.insets.left - c.insets.right,
                     h: c.device.height - c.insets.top - c.insets.bottom };
      await page.waitForFunction((a) => {
        const r = document.getElementById("canvas").getBoundingClientRect();
        return r.x === a.x && r.y === a.y && r.width === a.w && r.height === a.h;
      }, { timeout: 5000 }, area);
      await h.drawn(page);
      const { box, shot } = await assertFits(page, area, c.name);
      keepShot(`phone-insets-${c.name}`, shot);
      await assertTapHits(page, box, c.name);
      h.assertClean(page);
      await page.browserContext().close();
    }
  });
});
