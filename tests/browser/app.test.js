// SPDX-License-Identifier: MIT
// The page as an installed app: installable, playable offline after one visit, swapped whole to a
// new build, never run with another build's module, and what it says when it cannot keep itself.
// Then sleep and wake: no frames or sound while hidden, and a page dropped while hidden keeps all.
// The installability check, the offline start and the update run as a phone (harness.PHONE) plays them.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const crypto = require("node:crypto");
const { spawnSync } = require("node:child_process");
const h = require("./harness.js");

const NO_NETWORK = "Bad network connection, please retry later.";
const STAGE = 1000000;  // no monster dies there, so no drop moves the coins
const COINS = "s:123456789";
// Offline or with the server gone, the network time's request fails: that one, and only that one.
const TIME_FAILS = [/time5a\.pr/, /Failed to load resource/];

const seed = (stage, coins) => {
  if (sessionStorage.getItem("seeded")) return;
  localStorage.setItem("ricochet-squad/isNotNew", "i:1");
  localStorage.setItem("ricochet-squad/nowStage", `i:${stage}`);
  localStorage.setItem("ricochet-squad/coinNumLong", coins);
  sessionStorage.setItem("seeded", "1");
};

const savedIn = (page) => page.evaluate(() => {
  const out = {};
  for (const k of Object.keys(localStorage)) if (k.startsWith("ricochet-squad/")) out[k] = localStorage.getItem(k);
  return out;
});

// What the page shows of itself, for a failure's message.
const pageSays = (page) => page.evaluate(async () => {
  const r = navigator.serviceWorker && await navigator.serviceWorker.getRegistration();
  const url = (w) => w && w.state;
  return { build: window.ricochet.build, offline: window.ricochet.offline, locked: window.ricochet.locked,
           notice: document.getElementById("notice").textContent, caches: await caches.keys(),
           workers: r && { active: url(r.active), waiting: url(r.waiting), installing: url(r.installing) } };
}).catch((x) => String(x));

// Waits for `fn(arg)` in the page; on a time-out, fails with what the page shows.
async function waitFor(page, what, fn, arg, ms = 60000) {
  try {
    await page.waitForFunction(fn, { timeout: ms }, arg);
  } catch (e) {
    throw new Error(`${what} not reached: ${JSON.stringify(await pageSays(page))} (${e.message})`);
  }
}

const offlineState = (page, state, ms = 60000) => waitFor(page, `offline state ${state}`,
  (s) => window.ricochet.offline && window.ricochet.offline.state === s, state, ms);
const notes = (page) => page.evaluate(() => Array.from(document.querySelectorAll(".app-note"), (n) => n.textContent));
const pageBuild = () => /const BUILD = "([0-9a-f]{16})"/.exec(fs.readFileSync(path.join(h.WEB_ROOT, "app.js"), "utf8"))[1];

function replaceAll(buffer, from, to) {
  const a = Buffer.from(from), b = Buffer.from(to);
  let n = 0;
  for (let i = buffer.indexOf(a); i >= 0; i = buffer.indexOf(a, i + b.length), ++n) b.copy(buffer, i);
  return n;
}

// Another build of the page in a temporary folder: the id `to` where the page (app.js) and, when
// `module` is set, the module carry the built one; page.js marked; the worker written anew over
// the changed files, as the build writes it.
function otherBuild(to, { module = true } = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "ricochet-build-"));
  fs.cpSync(h.WEB_ROOT, dir, { recursive: true });
  const from = pageBuild();
  for (const name of module ? ["app.js", "ricochet.wasm"] : ["app.js"]) {
    const file = path.join(dir, name);
    const bytes = fs.readFileSync(file);
    assert.ok(replaceAll(bytes, from, to) > 0, `${name} holds the build id`);
    fs.writeFileSync(file, bytes);
  }
  fs.appendFileSync(path.join(dir, "page.js"), `\nwindow.ricochetBuildMark = "${to}";\n`);
  const worker = fs.readFileSync(path.join(h.WEB_ROOT, "sw.js"), "utf8");
  const names = Object.keys(JSON.parse(/const FILES = (\{[\s\S]*?\});/.exec(worker)[1]));
  const made = spawnSync("python3", [path.join(h.SOURCE, "tools/web/page_build.py"), "worker", "--template",
                                     path.join(h.SOURCE, "web/page/sw.js"), "--page", dir, "--id", to, ...names]);
  assert.equal(made.status, 0, String(made.stderr));
  return dir;
}

// Runs `body` with a time server of its own (serving `webRoot`), stopped however the body ends.
async function withServer(body, { webRoot } = {}) {
  const server = await h.startServer([], 0, webRoot ? { webRoot } : {});
  try {
    await body(server);
  } finally {
    await server.stop();
  }
}

test("the installed app", async (t) => {
  const browser = await h.launch();
  const temps = [];
  t.after(async () => {
    await browser.close();
    for (const dir of temps) fs.rmSync(dir, { recursive: true, force: true });
  });

  await t.test("installable: Chromium finds nothing missing; the server's types and cache rules", async () => {
    await withServer(async (server) => {
      // Chromium does not install from an incognito-like context: the browser's own one.
      const page = await h.openPage(browser, server.url, { context: browser.defaultBrowserContext(), device: h.PHONE });
      await h.firstFrame(page);
      await offlineState(page, "ready");
      const cdp = await page.createCDPSession();
      const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
      assert.deepEqual(installabilityErrors, []);
      const manifest = await cdp.send("Page.getAppManifest");
      assert.deepEqual(manifest.errors, []);
      const headers = async (p) => (await fetch(server.url + p)).headers;
      assert.equal((await headers("manifest.webmanifest")).get("content-type"), "application/manifest+json");
      for (const p of ["", "sw.js", "app.js", "ricochet.wasm"])
        assert.equal((await headers(p)).get("cache-control"), "no-cache", p || "the page");
      assert.equal((await headers("cgi-bin/gts/time5a.pr?a=1")).get("cache-control"), "no-store");
      h.assertClean(page);
      await page.close();
    });
  });

  await t.test("after one visit it loads and plays with no network; the save stays as it was", async () => {
    await withServer(async (server) => {
      const page = await h.openPage(browser, server.url, { device: h.PHONE, beforeLoad: seed, beforeLoadArgs: [STAGE, COINS],
                                                           allow: TIME_FAILS });
      await h.firstFrame(page);
      await offlineState(page, "ready");
      const before = await savedIn(page);
      await page.setOfflineMode(true);
      await server.stop();

      await page.reload({ waitUntil: "load" });
      await h.firstFrame(page);
      let d = await h.until(page, (x) => h.node(x, "heroTabButton"), { what: "the menu, offline" });
      const p = h.pagePoint(await h.pictureBox(page), d, "BattleScreen/Menu/heroTabButton");
      await page.touchscreen.tap(p.x, p.y);
      d = await h.until(page, (x) => !x.scene.find((n) => n.path === "BattleScreen/Menu/weaponTab").active,
                        { what: "the hero tab after a tap" });
      assert.equal(d.store.coinNumLong, before["ricochet-squad/coinNumLong"].slice(2));
      assert.equal(d.controller.nowStage, STAGE);
      await h.run(page, ["click weaponTabButton", "frames 2", "click Weapon6/buttonLookObj"]);
      d = await h.until(page, (x) => x.scene.some((n) => n.active && n.text === NO_NETWORK), { what: "the no-network message" });
      assert.equal(d.controller.goldenWeaponTimesUsed, 0);
      h.assertClean(page);
      await page.browserContext().close();
    });
  });

  await t.test("a new build served: the next load after it took over is wholly the new one", async () => {
    const next = "0123456789abcdef";
    const dir = otherBuild(next);
    temps.push(dir);
    const old = pageBuild();
    let server = await h.startServer();
    const port = server.port;
    try {
      const page = await h.openPage(browser, server.url, { device: h.PHONE });
      await h.firstFrame(page);
      await offlineState(page, "ready");
      await server.stop();
      server = await h.startServer([], port, { webRoot: dir });

      // The kept build starts, whole; the new one fills its own cache meanwhile and takes over.
      await page.reload({ waitUntil: "load" });
      await h.firstFrame(page);
      const during = await page.evaluate(() => ({ build: window.ricochet.build, mark: window.ricochetBuildMark || null }));
      assert.deepEqual(during, { build: { page: old, module: old }, mark: null });
      // Most runs see the new worker take over within 3 s; in some spells (CI's run among them)
      // Chromium began to install it only about 60 s after the reload, in half of the runs or
      // more: the wait allows for that.
      await offlineState(page, "updated", 150000);
      assert.ok((await notes(page)).some((n) => /new version/.test(n)));
      const kept = await page.evaluate(() => caches.keys());
      assert.equal(kept.length, 1, `one cache: ${kept}`);
      assert.ok(kept[0].startsWith(`ricochet-squad-${next}-`), kept[0]);

      await page.reload({ waitUntil: "load" });
      await h.firstFrame(page);
      const after = await page.evaluate(() => ({ build: window.ricochet.build, mark: window.ricochetBuildMark || null }));
      assert.deepEqual(after, { build: { page: next, module: next }, mark: next });
      await offlineState(page, "ready");
      h.assertClean(page);
      await page.browserContext().close();
    } finally {
      await server.stop();
    }
  });

  await t.test("a kept module of another build: one reload from the network, then kept again", async () => {
    await withServer(async (server) => {
      const page = await h.openPage(browser, server.url, { beforeLoad: seed, beforeLoadArgs: [37, "s:500"] });
      await h.firstFrame(page);
      await offlineState(page, "ready");
      const build = pageBuild();
      // The cache's module now says it is of another build, as if two builds had been mixed.
      await page.evaluate(async (from) => {
        const cache = await caches.open((await caches.keys())[0]);
        const url = new URL("ricochet.wasm", location.href).href;
        const bytes = new Uint8Array(await (await cache.match(url)).arrayBuffer());
        const find = new TextEncoder().encode(from);
        for (let i = 0; i + find.length <= bytes.length; ++i)
          if (find.every((c, j) => bytes[i + j] === c)) bytes.set(new TextEncoder().encode("f".repeat(16)), i);
        await cache.put(url, new Response(bytes, { headers: { "Content-Type": "application/wasm" } }));
      }, build);
      // The save as each load finds it: the refused load must leave it as it found it.
      await page.evaluateOnNewDocument(() => {
        const save = {};
        for (const k of Object.keys(localStorage))
          if (k.startsWith("ricochet-squad/")) save[k] = localStorage.getItem(k);
        const loads = JSON.parse(sessionStorage.getItem("loads") || "[]");
        sessionStorage.setItem("loads", JSON.stringify([...loads, save]));
      });

      await page.reload({ waitUntil: "load" });
      await waitFor(page, "this build's module", (b) => window.ricochet && window.ricochet.build.module === b, build);
      await h.firstFrame(page);
      await offlineState(page, "ready");
      const kept = await page.evaluate(async (b) => {
        const names = await caches.keys();
        if (names.length !== 1) return `caches: ${names}`;
        const r = await (await caches.open(names[0])).match(new URL("ricochet.wasm", location.href).href);
        return new TextDecoder("latin1").decode(await r.arrayBuffer()).includes(b);
      }, build);
      assert.equal(kept, true, "the one cache holds this build's module again");
      const d = await h.dump(page);
      assert.equal(d.controller.nowStage, 37);
      const loads = await page.evaluate(() => JSON.parse(sessionStorage.getItem("loads")));
      assert.equal(loads.length, 2, "the refused load and the one from the network");
      assert.deepEqual(loads[1], loads[0]);
      assert.equal(await page.evaluate(() => document.getElementById("notice").classList.contains("shown")), false);
      h.assertClean(page);
      await page.browserContext().close();
    });
  });

  await t.test("a page and module that never match: said on the page, the game not started, the save kept", async () => {
    const dir = otherBuild("fedcba9876543210", { module: false });
    temps.push(dir);
    await withServer(async (server) => {
      const page = await h.openPage(browser, server.url, { beforeLoad: seed, beforeLoadArgs: [37, "s:500"] });
      await page.waitForFunction(() => document.getElementById("notice").classList.contains("shown"), { timeout: 30000 });
      const said = await page.evaluate(() => document.getElementById("notice").textContent);
      assert.match(said, /cannot start: this page \(version fedcba9876543210\) and the game it loaded \(version [0-9a-f]{16}\)/);
      assert.equal(await h.dump(page), null, "no game runs");
      const saved = await savedIn(page);
      assert.deepEqual(saved, { "ricochet-squad/isNotNew": "i:1", "ricochet-squad/nowStage": "i:37",
                                "ricochet-squad/coinNumLong": "s:500" });
      h.assertClean(page);
      await page.browserContext().close();
    }, { webRoot: dir });
  });

  await t.test("files that are not the worker's build (a server mid-update): none kept, and the page says so", async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "ricochet-build-"));
    temps.push(dir);
    fs.cpSync(h.WEB_ROOT, dir, { recursive: true });
    fs.appendFileSync(path.join(dir, "ricochet.js"), "\n// a byte more than the worker knows\n");
    await withServer(async (server) => {
      const page = await h.openPage(browser, server.url);
      await h.firstFrame(page);
      await offlineState(page, "unavailable");
      assert.equal(await page.evaluate(() => window.ricochet.offline.reason), "changed");
      assert.ok((await notes(page)).some((n) => /Offline play is not ready: the game was being updated/.test(n)));
      assert.deepEqual(await page.evaluate(() => caches.keys()), [], "nothing of it kept");
      assert.equal(await page.evaluate(() => navigator.serviceWorker.controller), null);
      h.assertClean(page);
      await page.browserContext().close();
    }, { webRoot: dir });
  });

  await t.test("no room to keep the game: it plays from the network and says offline play is not available", async () => {
    await withServer(async (server) => {
      const context = await browser.createBrowserContext();
      const blank = await context.newPage();
      const cdp = await blank.createCDPSession();
      await cdp.send("Storage.overrideQuotaForOrigin", { origin: server.url.replace(/\/$/, ""), quotaSize: 1 << 20 });
      const page = await h.openPage(browser, server.url, { context });
      await h.firstFrame(page);
      await offlineState(page, "unavailable");
      assert.equal(await page.evaluate(() => window.ricochet.offline.reason), "quota");
      assert.ok((await notes(page)).some((n) => /Offline play is not available: the browser has no room/.test(n)));
      assert.deepEqual(await page.evaluate(() => caches.keys()), [], "no half cache is left");
      const played = (await h.dump(page)).store.statTimePlayed || 0;
      await h.until(page, (x) => (x.store.statTimePlayed || 0) > played, { ms: 20000, what: "play going on" });
      h.assertClean(page);
      await context.close();
    });
  });

  await t.test("storage not made lasting: said once, and not again", async () => {
    await withServer(async (server) => {
      const refuse = () => {
        Object.defineProperty(navigator.storage, "persisted", { value: async () => false });
        Object.defineProperty(navigator.storage, "persist", { value: async () => false });
      };
      const page = await h.openPage(browser, server.url, { beforeLoad: refuse });
      await h.firstFrame(page);
      await page.waitForFunction(() => window.ricochet.offline.state === "ready");
      assert.equal(await page.evaluate(() => window.ricochet.storage), null, "not asked before the first touch");
      await page.mouse.click(5, 5);
      await page.waitForFunction(() => window.ricochet.storage !== null);
      assert.deepEqual(await page.evaluate(() => window.ricochet.storage), { persisted: false, said: true });
      assert.ok((await notes(page)).some((n) => /may clear the game's save/.test(n)));
      await page.reload({ waitUntil: "load" });
      await h.firstFrame(page);
      await page.mouse.click(5, 5);
      await page.waitForFunction(() => window.ricochet.storage !== null);
      assert.deepEqual(await page.evaluate(() => window.ricochet.storage), { persisted: false, said: false });
      assert.ok(!(await notes(page)).some((n) => /may clear/.test(n)));
      h.assertClean(page);
      await page.browserContext().close();
    });
  });
});

test("served from an address that is not secure: plays as before and says why it cannot go offline", async () => {
  const browser = await h.launch(["--host-resolver-rules=MAP ricochet.test 127.0.0.1", "--disable-features=HttpsUpgrades"]);
  const server = await h.startServer();
  try {
    const page = await h.openPage(browser, `http://ricochet.test:${server.port}/`);
    await h.firstFrame(page);
    await offlineState(page, "unavailable");
    assert.ok((await notes(page)).some((n) => /needs the game served over https/.test(n)));
    const played = (await h.dump(page)).store.statTimePlayed || 0;
    await h.until(page, (x) => (x.store.statTimePlayed || 0) > played, { ms: 20000, what: "play going on" });
    h.assertClean(page);
  } finally {
    await browser.close();
    await server.stop();
  }
});

test("sleep and wake", async (t) => {
  const server = await h.startServer();
  const browser = await h.launch();
  t.after(async () => { await browser.close(); await server.stop(); });

  await t.test("hidden: no frames and no sound; shown again: both back", async () => {
    const page = await h.openPage(browser, server.url);
    await h.firstFrame(page);
    await page.mouse.click(5, 5);  // the first touch lets the page make sound
    const sound = () => page.evaluate(() => Module.SDL2.audioContext.state);
    await page.waitForFunction(() => Module.SDL2 && Module.SDL2.audioContext.state === "running");
    // The page says it is hidden while it still gets animation frames: only the game stops them.
    const setHidden = (hidden) => page.evaluate((x) => {
      Object.defineProperty(document, "hidden", { configurable: true, get: () => x });
      Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (x ? "hidden" : "visible") });
      document.dispatchEvent(new Event("visibilitychange"));
    }, hidden);
    await setHidden(true);
    await page.evaluate(() => window.ricochet.frameTimes());
    await h.drawn(page, 20);
    assert.deepEqual(await page.evaluate(() => window.ricochet.frameTimes()), [], "no frames while hidden");
    assert.equal(await sound(), "suspended");
    await setHidden(false);
    await h.drawn(page, 20);
    assert.ok((await page.evaluate(() => window.ricochet.frameTimes())).length > 0, "frames again");
    await page.waitForFunction(() => Module.SDL2.audioContext.state === "running");
    h.assertClean(page);
    await page.browserContext().close();
  });

  await t.test("a page dropped while hidden, with no handler run, comes back with everything stored", async () => {
    const page = await h.openPage(browser, server.url, { touch: true, beforeLoad: seed, beforeLoadArgs: [12, "s:1000000"] });
    await h.firstFrame(page);
    let d = await h.until(page, (x) => h.node(x, "weaponTabButton"), { what: "the menu" });
    const up = "BattleScreen/Menu/weaponTab/WeaponListViewport/weaponView/Weapon0/buttonCanUpgadeObj";
    d = await h.until(page, (x) => x.scene.some((n) => n.path === up && n.active), { what: "the axe's card" });
    const p = h.screenPoint(d, up);
    await page.touchscreen.tap(p.x, p.y);
    await h.until(page, (x) => x.controller.weaponLv[0] === 1, { what: "the axe's first level" });

    const context = page.browserContext();
    const other = await context.newPage();
    await other.goto("data:text/html,<p>elsewhere</p>");
    await other.bringToFront();
    await page.waitForFunction(() => document.visibilityState === "hidden");
    const atHide = await savedIn(page);
    // The renderer goes away as a phone's discard takes it: no pagehide, no unload.
    const crashed = new Promise((resolve) => page.once("error", resolve));
    const cdp = await page.createCDPSession();
    cdp.send("Page.crash").catch(() => {});  // answered by no one: the renderer is gone
    await crashed;
    await other.close();

    const back = await h.openPage(browser, server.url, {
      context,
      beforeLoad: () => {
        window.storedAtLoad = {};
        for (const k of Object.keys(localStorage))
          if (k.startsWith("ricochet-squad/")) window.storedAtLoad[k] = localStorage.getItem(k);
      },
    });
    await h.firstFrame(back);
    assert.deepEqual(await back.evaluate(() => window.storedAtLoad), atHide);
    d = await h.dump(back);
    assert.equal(d.controller.weaponLv[0], 1);
    h.assertClean(back);
    await context.close();
  });
});
