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
function startServer(extraArgs = [], port = 0) {
  return new Promise((resolve, reject) => {
    const child = spawn(TIMESERVER, ["--port", String(port), "--web-root", WEB_ROOT, ...extraArgs], {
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

// A tab at the page's natural size that fails its test on any uncaught error or console error
// (a test that provokes one says which with `allow`). Each tab gets a context of its own (its own
// storage and locks) unless `context` is given: a tab of the same context is the same player's.
async function openPage(browser, url, { languages, allow = [], width = 750, height = 1334, touch = false,
                                       context = null, beforeLoad = null, beforeLoadArgs = [] } = {}) {
  const page = await (context || await browser.createBrowserContext()).newPage();
  await page.setViewport({ width, height, deviceScaleFactor: 1, hasTouch: touch, isMobile: touch });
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

module.exports = { SOURCE, DESKTOP_BUILD, WEB_ROOT, startServer, launch, openPage, firstFrame, run, dump, until, node };

// Where a node sits on the page, from its path's positions in the dump (the views are not scaled):
// canvas units have their origin at the centre with y up; a 750 x 1334 viewport shows them 1:1.
function screenPoint(d, path) {
  let x = 0, y = 0;
  const parts = path.split("/");
  for (let i = 1; i <= parts.length; ++i) {
    const prefix = parts.slice(0, i).join("/");
    const n = d.scene.find((m) => m.path === prefix);
    if (!n) throw new Error(`no node ${prefix} in the dump`);
    x += n.pos[0];
    y += n.pos[1];
  }
  return { x: 375 + x, y: 667 - y };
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

Object.assign(module.exports, { screenPoint, assertClean, drawn });
