// SPDX-License-Identifier: MIT
// The page loads, draws, looks as the desktop's headless run does, and speaks the browser's language.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const h = require("./harness.js");

const CLOCK = 1766448000;
const SEED = 7;
// A state with something in every part of the screen: a later stage, coins, two weapons.
const SEEDED = [
  "set-int nowStage 37", "set-text coinNumLong 123456", "set-int weaponLv[0] 12", "set-int weaponLv[1] 3",
  "set-int isNotNew 1", "start", "frames 90",
];

test("the page", async (t) => {
  const server = await h.startServer();
  const browser = await h.launch();
  t.after(async () => { await browser.close(); await server.stop(); });

  await t.test("loads and draws its first frame, with a battle going on", async () => {
    const page = await h.openPage(browser, server.url);
    const at = await h.firstFrame(page);
    assert.ok(at > 0);
    const d = await h.until(page, (x) => x.controller.coinNum > 0, { what: "the first coins" });
    assert.equal(d.controller.weaponLv[0], 0);
    h.assertClean(page);
    await page.browserContext().close();
  });

  await t.test("a seeded state looks as the desktop's headless screenshot of it", async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "ricochet-web-"));
    if (!process.env.RICOCHET_KEEP) t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
    const script = path.join(dir, "seeded.txt");
    const desktopPng = path.join(dir, "desktop.png");
    fs.writeFileSync(script, [...SEEDED, `screenshot ${desktopPng}`, ""].join("\n"));
    execFileSync(path.join(h.DESKTOP_BUILD, "ricochet"),
                 ["--headless", "--seed", String(SEED), "--clock", String(CLOCK), "--lang", "en", "--script", script],
                 { stdio: ["ignore", "ignore", "pipe"] });

    const page = await h.openPage(browser, `${server.url}?drive=script&seed=${SEED}&clock=${CLOCK}`,
                                  { languages: ["en-US"] });
    await h.firstFrame(page);
    await h.run(page, SEEDED);
    await h.drawn(page);
    const shot = await page.screenshot({ encoding: "base64", clip: { x: 0, y: 0, width: 750, height: 1334 } });
    fs.writeFileSync(path.join(dir, "web.png"), Buffer.from(shot, "base64"));
    const desktop = fs.readFileSync(desktopPng).toString("base64");
    // Both pictures decoded by the page's own image decoder; a pixel differs when a channel is off
    // by more than font rasterising and texture filtering account for.
    const diff = await page.evaluate(async (a, b) => {
      const pixels = async (b64) => {
        const img = await createImageBitmap(await (await fetch(`data:image/png;base64,${b64}`)).blob());
        const c = new OffscreenCanvas(img.width, img.height);
        const g = c.getContext("2d");
        g.drawImage(img, 0, 0);
        return { w: img.width, h: img.height, data: g.getImageData(0, 0, img.width, img.height).data };
      };
      const [p, q] = [await pixels(a), await pixels(b)];
      if (p.w !== q.w || p.h !== q.h) return { size: `${p.w}x${p.h} vs ${q.w}x${q.h}` };
      let off = 0;
      for (let i = 0; i < p.data.length; i += 4) {
        const d = Math.max(Math.abs(p.data[i] - q.data[i]), Math.abs(p.data[i + 1] - q.data[i + 1]),
                           Math.abs(p.data[i + 2] - q.data[i + 2]));
        if (d > 40) ++off;
      }
      return { off: off / (p.w * p.h) };
    }, shot, desktop);
    t.diagnostic(`${(diff.off * 100).toFixed(3)}% of the pixels differ from the desktop's`);
    assert.equal(diff.size, undefined, `sizes differ: ${diff.size}`);
    assert.ok(diff.off < 0.02, `${(diff.off * 100).toFixed(2)}% of the pixels differ (pictures in ${dir})`);
    h.assertClean(page);
    await page.browserContext().close();
  });

  await t.test("a page driven by a test script says so until the script drives it", async () => {
    const page = await h.openPage(browser, `${server.url}?drive=script`);
    await h.firstFrame(page);
    const cue = () => page.evaluate(() => {
      const el = document.getElementById("scripted");
      return el && getComputedStyle(el).display !== "none" ? el.textContent : null;
    });
    assert.match(await cue(), /test script/);
    await h.run(page, ["start", "frames 2"]);
    assert.equal(await cue(), null);
    h.assertClean(page);
    await page.browserContext().close();

    const played = await h.openPage(browser, server.url);
    await h.firstFrame(played);
    assert.equal(await played.evaluate(() => document.getElementById("scripted")), null, "no cue on a played page");
    h.assertClean(played);
    await played.browserContext().close();
  });

  await t.test("settings in the address: any text is told in a notice, never stops the page", async () => {
    const cases = [
      { query: "ads.video_seconds=2", said: null },
      { query: "ads.x%20y=1", said: /key 'ads\.x y': unknown key/ },
      { query: "ads%5Bx%5D.y=1", said: /key 'ads\[x\]': unknown table/ },
      { query: "ads.video_seconds=infinity", said: /key 'ads\.video_seconds'/ },
      { query: "ads.video_seconds=99999999999999999999", said: /key 'ads\.video_seconds'/ },
      { query: "ads.outcome=%7F%22%5C", said: /key 'ads\.outcome'/ },
    ];
    for (const c of cases) {
      const page = await h.openPage(browser, `${server.url}?${c.query}`);
      await h.firstFrame(page);
      await h.until(page, (x) => h.node(x, "heroTabButton"), { what: `the game with ?${c.query}` });
      const notice = await page.evaluate(() => {
        const n = document.getElementById("notice");
        return n.classList.contains("shown") ? n.textContent : null;
      });
      if (c.said) assert.match(notice || "", c.said, `?${c.query}`);
      else assert.equal(notice, null, `?${c.query}`);
      h.assertClean(page);
      await page.browserContext().close();
    }
  });

  await t.test("the language follows navigator.languages", async () => {
    const cases = [
      { languages: ["zh-CN", "en"], settings: "设置" },
      { languages: ["zh-TW"], settings: "設定" },
      { languages: ["zh-Hant"], settings: "設定" },
      { languages: ["zh-Hans-HK"], settings: "设置" },
      { languages: ["en-GB", "zh-CN"], settings: "Settings" },
    ];
    for (const c of cases) {
      const page = await h.openPage(browser, server.url, { languages: c.languages });
      await h.firstFrame(page);
      const d = await h.until(page, (x) => h.node(x, "menuSettingToggleText"), { what: "the menu" });
      assert.equal(h.node(d, "menuSettingToggleText").text, c.settings, `navigator.languages ${c.languages}`);
      h.assertClean(page);
      await page.browserContext().close();
    }
  });
});
