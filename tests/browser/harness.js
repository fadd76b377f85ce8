// SPDX-License-Identifier: MIT
// Shared by the browser tests and the benchmark: a time server that also serves the page, and
// Debian's chromium driven by puppeteer-core.
"use strict";

const { spawn } = require("node:child_process");
const path = require("node:path");
const puppeteer = require("puppeteer-core");

const SOURCE = path.resolve(__dirname, "../..");
const DESKTOP_BUILD = process.env.RICOCHET_BUILD || path.join(SOURCE, "build");
const WEB_ROOT = process.env.RICOCHET_WEB_ROOT || path.join(SOURCE, "build-web", "page");
const TIMESERVER = path.join(DESKTOP_BUILD, "ricochet-timeserver");

// Starts ricochet-timeserver --web-root on `port` (0: a free one); resolves once it listens.
// `webRoot` serves another copy of the page (a test's "new build").
function startServer(extraArgs = [], port = 0, { webRoot = WEB_ROOT } = {}) {
  return new Promise((resolve, reject) => {
    const child = spawn(TIMESERVER, ["--port", String(port), "--web-root", webRoot, ...extraArgs], {
      stdio: ["ignore", "pipe", "inherit"],
    });
    let out = "";
    child.on("error", reject);
    child.on("exit", (code) => reject(new Error(`the time server ended (${code}) before listening: ${out}`)));
    child.stdout.on("data", (chunk) => {
      out += chunk;
      const m = /listening on (\d+)/.exec(out);
      if (m) {
        child.removeAllListeners("exit");
        resolve({
          port: Number(m[1]),
          url: `http://127.0.0.1:${m[1]}/`,
          stop: () => new Promise((done) => {
            if (child.exitCode !== null) return done();
            child.once("exit", () => done());
            child.kill("SIGTERM");
          }),
        });
      }
    });
  });
}

async function launch(extraArgs = []) {
  const args = ["--use-gl=swiftshader", "--enable-unsafe-swiftshader", "--autoplay-policy=user-gesture-required",
                ...extraArgs];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return puppeteer.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium", headless: true, args });
}

// A phone held upright, as Chromium's device emulation plays one: its CSS size and pixel density,
// touch only, a mobile viewport and a phone's user agent.
const PHONE = {
  width: 412, height: 915, deviceScaleFactor: 2.625, hasTouch: true, isMobile: true,
  userAgent: "Mozilla/5.0 (Linux; Android 14; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) " +
             "Chrome/156.0.0.0 Mobile Safari/537.36",
};

// A tab at the page's natural size that fails its test on any uncaught error or console error
// (a test that provokes one says which with `allow`). Each tab gets a context of its own (its own
// storage and locks) unless `context` is given: a tab of the same context is the same player's.
// `device` (PHONE) replaces the size and touch with a device's.
async function openPage(browser, url, { languages, allow = [], width = 750, height = 1334, touch = false,
                                       device = null, context = null, beforeLoad = null, beforeLoadArgs = [] } = {}) {
  const page = await (context || await browser.createBrowserContext()).newPage();
  if (device) {
    await page.setUserAgent(device.userAgent);
    await page.setViewport({ width: device.width, height: device.height, deviceScaleFactor: device.deviceScaleFactor,
                             hasTouch: device.hasTouch, isMobile: device.isMobile });
  } else {
    await page.setViewport({ width, height, deviceScaleFactor: 1, hasTouch: touch, isMobile: touch });
  }
  page.problems = [];
  const allowed = (text) => allow.some((re) => re.test(text));
  page.on("pageerror", (e) => page.problems.push(`uncaught: ${e.message}`));
  page.on("console", (m) => {
    if (m.type() === "error" && !allowed(m.text())) page.problems.push(`console: ${m.text()}`);
  });
  page.on("requestfailed", (r) => {
    const what = `${r.url()} ${r.failure() ? r.failure().errorText : ""}`;
    if (!allowed(what)) page.problems.push(`request failed: ${what}`);
  });
  if (languages) {
    await page.evaluateOnNewDocument((langs) => {
      Object.defineProperty(navigator, "languages", { get: () => langs });
      Object.defineProperty(navigator, "language", { get: () => langs[0] });
    }, languages);
  }
  // Runs in the page before its own scripts, on every load: it sees only its arguments.
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad, ...beforeLoadArgs);
  await page.goto(url, { waitUntil: "load" });
  return page;
}

// Resolves with the first frame's time (ms from navigation), or fails after `ms`.
async function firstFrame(page, ms = 20000) {
  await page.waitForFunction(() => window.ricochet && window.ricochet.locked, { timeout: ms });
  return page.evaluate(() => window.ricochet.firstFrame);
}

const run = (page, lines) => page.evaluate((l) => window.ricochet.run(l), lines);
const dump = (page) => page.evaluate(() => window.ricochet.dump());

// Polls the dump until `pred` holds, running `step` (scenario lines) between looks.
async function until(page, pred, { ms = 15000, step = null, what = "the awaited state" } = {}) {
  const end = Date.now() + ms;
  for (;;) {
    const d = await dump(page);
    if (pred(d)) return d;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    if (step) await run(page, step);
    else await new Promise((r) => setTimeout(r, 100));
  }
}

const node = (d, name) => d.scene.find((n) => n.name === name && n.active);

module.exports = { SOURCE, DESKTOP_BUILD, WEB_ROOT, PHONE, startServer, launch, openPage, firstFrame, run, dump, until, node };

// Where a node sits on the page, from its path's positions in the dump (the views are not scaled):
// canvas units have their origin at the centre with y up; a 750 x 1334 viewport shows them 1:1.
function screenPoint(d, path) {
  const p = canvasPoint(d, path);
  return { x: 375 + p.x, y: 667 - p.y };
}

// A node's position in canvas units (origin at the centre, y up), from its path in the dump.
function canvasPoint(d, path) {
  let x = 0, y = 0;
  const parts = path.split("/");
  for (let i = 1; i <= parts.length; ++i) {
    const prefix = parts.slice(0, i).join("/");
    const n = d.scene.find((m) => m.path === prefix);
    if (!n) throw new Error(`no node ${prefix} in the dump`);
    x += n.pos[0];
    y += n.pos[1];
  }
  return { x, y };
}

// Where the page shows the game's 750 x 1334 picture, in CSS pixels: the canvas's box with the
// picture letterboxed (scaled to fit, centred) inside it.
async function pictureBox(page) {
  const c = await page.evaluate(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return { x: r.x, y: r.y, w: r.width, h: r.height };
  });
  const scale = Math.min(c.w / 750, c.h / 1334);
  return { canvas: c, scale, x: c.x + (c.w - 750 * scale) / 2, y: c.y + (c.h - 1334 * scale) / 2,
           w: 750 * scale, h: 1334 * scale };
}

// A node's position on the page (CSS pixels) in a picture box from pictureBox.
function pagePoint(box, d, path) {
  const p = canvasPoint(d, path);
  return { x: box.x + (375 + p.x) * box.scale, y: box.y + (667 - p.y) * box.scale };
}

// Fails the test with what the page reported, if it reported anything.
function assertClean(page) {
  if (page.problems.length) throw new Error(`the page reported:\n  ${page.problems.join("\n  ")}`);
}

// Rounds of requestAnimationFrame, so the page has drawn what the last scenario lines left.
const drawn = (page, n = 2) => page.evaluate((k) => new Promise((resolve) => {
  const step = () => (--k <= 0 ? resolve() : requestAnimationFrame(step));
  requestAnimationFrame(step);
}), n);

Object.assign(module.exports, { screenPoint, canvasPoint, pictureBox, pagePoint, assertClean, drawn });

// A save document as the game exports it, for `keys` ({name: number or text}): the checksum over the
// keys written compactly, members sorted.
function saveDocument(keys) {
  const sorted = {};
  for (const k of Object.keys(keys).sort()) {
    const v = keys[k];
    sorted[k] = typeof v === "number" ? { type: "int", value: v } : { type: "text", value: v };
  }
  const sha256 = require("node:crypto").createHash("sha256").update(JSON.stringify(sorted)).digest("hex");
  return `${JSON.stringify({ format: "ricochet-squad-save", formatVersion: 1, gameVersion: "1.0.0", keys: sorted, sha256 }, null, 2)}\n`;
}

// Taps the centre of the node at `path` (see screenPoint).
async function tap(page, d, path) {
  const p = screenPoint(d, path);
  await page.touchscreen.tap(p.x, p.y);
}

// The texts the game shows now.
const shownTexts = (d) => d.scene.filter((n) => n.active && typeof n.text === "string").map((n) => n.text);

Object.assign(module.exports, { saveDocument, tap, shownTexts });

// What the page has stored for the save's `key` as its next start would read it: a journal the page
// has not finished writing out holds the newest values.
const storedValue = (page, key) => page.evaluate((k) => {
  const journal = JSON.parse(localStorage.getItem("ricochet-squad:journal") || "null");
  if (journal && journal.set && k in journal.set) return journal.set[k];
  if (journal && Array.isArray(journal.remove) && journal.remove.includes(k)) return null;
  return localStorage.getItem(`ricochet-squad/${k}`);
}, key);

Object.assign(module.exports, { storedValue });
