// SPDX-License-Identifier: MIT
// Played with a finger: the weapon tab, the axe's first levels, a reload that keeps them; one game
// at a time.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const h = require("./harness.js");

const AXE_UP = "BattleScreen/Menu/weaponTab/WeaponListViewport/weaponView/Weapon0/buttonCanUpgadeObj";
const AXE_ICON = "BattleScreen/Menu/weaponTab/WeaponListViewport/weaponView/Weapon0/weaponIconObj";
const VIEW_UPGRADE = "BattleScreen/WeaponPropertyViewArea/WeaponPropertyView/Panel/upgradeButtonArea/upgradeButton";

async function tap(page, d, path) {
  const p = h.screenPoint(d, path);
  await page.touchscreen.tap(p.x, p.y);
}

test("playing in the page", async (t) => {
  const server = await h.startServer();
  const browser = await h.launch();
  t.after(async () => { await browser.close(); await server.stop(); });

  await t.test("taps open the weapon tab and buy the axe's levels; a reload keeps them", async () => {
    // A player with coins to spend, written once, before the game's first start in this tab.
    const seed = () => {
      if (sessionStorage.getItem("seeded")) return;
      localStorage.setItem("ricochet-squad/coinNumLong", "s:1000000");
      localStorage.setItem("ricochet-squad/isNotNew", "i:1");
      sessionStorage.setItem("seeded", "1");
    };
    const tab = await h.openPage(browser, server.url, { touch: true, beforeLoad: seed });
    await h.firstFrame(tab);
    let d = await h.until(tab, (x) => h.node(x, "heroTabButton"), { what: "the menu" });
    await tap(tab, d, "BattleScreen/Menu/heroTabButton");
    d = await h.until(tab, (x) => !x.scene.find((n) => n.path === "BattleScreen/Menu/weaponTab").active,
                      { what: "the hero tab" });
    await tap(tab, d, "BattleScreen/Menu/weaponTabButton");
    // The card's UP shows once the open tab's cards have looked at the coins (a frame or two).
    d = await h.until(tab, (x) => x.scene.find((n) => n.path === "BattleScreen/Menu/weaponTab").active &&
                                  x.scene.find((n) => n.path === AXE_UP)?.active,
                      { what: "the weapon tab with the axe's UP" });
    const coinsBefore = d.controller.coinNum;
    assert.ok(coinsBefore >= 1000000, `seeded coins read back: ${coinsBefore}`);
    // The card's UP buys the first level at once; the icon opens the axe's view, whose upgrade
    // button buys a level a tap. On a loaded machine one frame may last a third of a second, as
    // long as a hold that goes on buying: each tap is awaited as at least one level more (a quick
    // tap buying exactly one is phone.test.js's), and the reload must keep the level reached.
    await tap(tab, d, AXE_UP);
    d = await h.until(tab, (x) => x.controller.weaponLv[0] >= 1, { what: "axe level 1 from UP" });
    await tap(tab, d, AXE_ICON);
    d = await h.until(tab, (x) => h.node(x, "upgradeButton"), { what: "the axe's view" });
    await new Promise((r) => setTimeout(r, 800));  // the view's opening animation
    for (let i = 0; i < 2; ++i) {
      const before = d.controller.weaponLv[0];
      await tap(tab, d, VIEW_UPGRADE);
      d = await h.until(tab, (x) => x.controller.weaponLv[0] > before, { what: `axe level ${before + 1}` });
    }
    await new Promise((r) => setTimeout(r, 500));  // the last touch's end handled
    const level = (await h.dump(tab)).controller.weaponLv[0];

    const stored = await h.storedValue(tab, "coinNumLong");
    await tab.reload({ waitUntil: "load" });
    await h.firstFrame(tab);
    d = await h.until(tab, (x) => h.node(x, "heroTabButton"), { what: "the game after the reload" });
    assert.equal(d.controller.weaponLv[0], level);
    assert.ok(d.controller.coinNum >= Number(stored.slice(2)),
              `coins after the reload ${d.controller.coinNum}, stored before it ${stored}`);
    h.assertClean(tab);
    await tab.browserContext().close();
  });

  await t.test("a finger drags the weapon list", async () => {
    const page = await h.openPage(browser, server.url, { touch: true });
    await h.firstFrame(page);
    const list = "BattleScreen/Menu/weaponTab/WeaponListViewport/weaponView";
    const at = (d) => d.scene.find((n) => n.path === list).pos[0];
    const d = await h.until(page, (x) => x.scene.some((n) => n.path === list), { what: "the weapon list" });
    const start = at(d);
    const y = h.screenPoint(d, `${list}/Weapon0`).y;
    await page.touchscreen.touchStart(600, y);
    for (let x = 580; x >= 200; x -= 20) await page.touchscreen.touchMove(x, y);
    await page.touchscreen.touchEnd();
    const moved = await h.until(page, (x) => at(x) < start - 100, { what: "the list moved by the drag" });
    assert.equal(moved.controller.weaponLv[0], 0, "a drag is no tap: nothing bought or opened");
    assert.equal(h.node(moved, "upgradeButton"), undefined, "no weapon view opened");
    h.assertClean(page);
    await page.browserContext().close();
  });

  await t.test("the music switch turns the page's sound off and on, and a reload keeps it", async () => {
    const MUSIC = "BattleScreen/Menu/settingTab/SettingListViewport/SettingList/MusicRow";
    // The loudest sample of the last buffer SDL filled for WebAudio, with the context's state.
    const sound = (page) => page.evaluate(() => {
      const sdl = Module.SDL2;
      const out = sdl && sdl.audio && sdl.audio.currentOutputBuffer;
      let peak = 0;
      for (let c = 0; out && c < out.numberOfChannels; ++c)
        for (const v of out.getChannelData(c)) peak = Math.max(peak, Math.abs(v));
      return { state: sdl && sdl.audioContext ? sdl.audioContext.state : "none", peak };
    });
    const heard = async (page, loud) => {
      const end = Date.now() + 10000;
      for (;;) {
        const s = await sound(page);
        if (s.state === "running" && (loud ? s.peak > 0.01 : s.peak === 0)) return;
        if (Date.now() > end) throw new Error(`expected ${loud ? "music" : "silence"}, heard ${JSON.stringify(s)}`);
        await new Promise((r) => setTimeout(r, 100));
      }
    };
    // The settings tab's music row, after a tap on the tab (which is also the tap that lets the
    // browser start the sound).
    const openSettings = async (page) => {
      await h.firstFrame(page);
      const d = await h.until(page, (x) => h.node(x, "settingTabButton"), { what: "the menu" });
      await tap(page, d, "BattleScreen/Menu/settingTabButton");
      return h.until(page, (x) => x.scene.find((n) => n.path === "BattleScreen/Menu/settingTab").active,
                     { what: "the settings tab" });
    };
    const page = await h.openPage(browser, server.url, { touch: true });
    let d = await openSettings(page);
    assert.equal(d.controller.settingMusic, 1, "music is on at a first start");
    await heard(page, true);

    await tap(page, d, `${MUSIC}/musicOnButton`);
    d = await h.until(page, (x) => h.node(x, "musicOffButton"), { what: "the switch showing off" });
    assert.equal(d.controller.settingMusic, 0);
    assert.equal(await h.storedValue(page, "settingMusic"), "i:0");
    await heard(page, false);

    await page.reload({ waitUntil: "load" });
    d = await openSettings(page);
    assert.equal(d.controller.settingMusic, 0, "off after the reload");
    assert.ok(h.node(d, "musicOffButton"), "the switch shows off after the reload");
    await heard(page, false);

    await tap(page, d, `${MUSIC}/musicOffButton`);
    d = await h.until(page, (x) => h.node(x, "musicOnButton"), { what: "the switch showing on" });
    assert.equal(d.controller.settingMusic, 1);
    await heard(page, true);
    await page.reload({ waitUntil: "load" });
    d = await openSettings(page);
    assert.equal(d.controller.settingMusic, 1, "on after the reload");
    await heard(page, true);
    h.assertClean(page);
    await page.browserContext().close();
  });

  await t.test("a second tab is refused and the first plays on", async () => {
    const context = await browser.createBrowserContext();
    const first = await h.openPage(browser, server.url, { context });
    await h.firstFrame(first);
    const second = await h.openPage(browser, server.url, { context });
    await second.waitForFunction(() => document.getElementById("notice").classList.contains("shown"), { timeout: 10000 });
    const said = await second.evaluate(() => document.getElementById("notice").textContent);
    assert.match(said, /already open in another tab/);
    assert.equal(await second.evaluate(() => window.ricochet.locked), false);
    assert.equal(await second.evaluate(() => typeof window.Module._main), "undefined", "the game never loaded");

    await first.bringToFront();
    const before = (await h.dump(first)).store.statTimePlayed || 0;
    await h.until(first, (x) => (x.store.statTimePlayed || 0) > before + 1, { ms: 20000, what: "the first tab playing on" });
    h.assertClean(first);
    h.assertClean(second);
    await context.close();
  });
});
