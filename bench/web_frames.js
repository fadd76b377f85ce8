#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// The browser build's figures, in Debian's headless chromium (run by hand, never as a test):
//   node bench/web_frames.js [SECONDS] [--phone] [--rates 1,4] [--page PATH]... [--rounds N]
//                            [--profile FILE]
//   (after scripts/build-web.sh, cd tests/browser && npm ci)
// - frame times over SECONDS (30) of a late-stage save (stage 1000, every weapon at level 300, the
//   hero buff on), the game's own C++ step and the whole frame (requestAnimationFrame to the next),
//   with no CPU throttling and with DevTools' 4x throttling (the usual stand-in for a mid-range phone);
//   then the step's parts: the game's update, the save's commit, drawing, the end-of-frame work;
// - the bytes the page downloads, as served and gzip-compressed;
// - the time from navigation to the first drawn frame.
// --phone adds a run in phone emulation (the browser tests' phone: 412 x 915 at 2.625 device
// pixels, touch, a phone's user agent) at 4x. --page PATH (repeatable) measures the page at PATH of the served folder
// (RICOCHET_WEB_ROOT): two builds copied side by side are compared in the same run, taking turns,
// --rounds times. --profile FILE writes Chromium's CPU profile of each throttled run
// (FILE-N.cpuprofile) and prints the functions that took the most time.
// Each run's line ends with the machine's one-minute load average before and after it: the same
// build's figures move with it more than with most changes.
// WebGL runs on SwiftShader (the CPU) here, so the whole frame overstates a phone's.
"use strict";

const fs = require("node:fs");
const zlib = require("node:zlib");
const os = require("node:os");
const h = require("../tests/browser/harness.js");

function parseArgs(argv) {
  const o = { seconds: 30, phone: false, rates: [1, 4], pages: [], rounds: 1, profile: null };
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${a} needs a value`);
      return argv[++i];
    };
    if (a === "--phone") o.phone = true;
    else if (a === "--rates") o.rates = value().split(",").map(Number);
    else if (a === "--page") o.pages.push(value().replace(/^\/+/, "").replace(/([^/])$/, "$1/"));  // a folder: its files load relative to it
    else if (a === "--rounds") o.rounds = Number(value());
    else if (a === "--profile") o.profile = value();
    else if (/^\d+(\.\d+)?$/.test(a)) o.seconds = Number(a);
    else throw new Error(`unknown argument ${a}`);
  }
  if (!o.pages.length) o.pages.push("");
  if (o.rates.some((r) => !(r >= 1)) || !(o.rounds >= 1) || !(o.seconds > 0)) throw new Error("bad number");
  return o;
}
const opts = parseArgs(process.argv.slice(2));

function seedLateStage() {
  localStorage.clear();
  localStorage.setItem("ricochet-squad/isNotNew", "i:1");
  localStorage.setItem("ricochet-squad/nowStage", "i:1000");
  localStorage.setItem("ricochet-squad/statHighestStage", "i:1000");
  for (let i = 0; i < 9; ++i) localStorage.setItem(`ricochet-squad/weaponLv[${i}]`, "i:300");
  localStorage.setItem("ricochet-squad/buffHeroNumLeftTime", "i:900");
}

const pct = (xs, p) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor((p / 100) * s.length))];
};
const fmt = (x) => (x === undefined ? "      -" : x.toFixed(2).padStart(7));

// The functions with the most time in a CPU profile: their own time and the time with what they call.
function summarise(profile, top = 25) {
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children || []) parent.set(c, n.id);
  const name = (n) => n.callFrame.functionName || `(anonymous ${n.callFrame.url.split("/").pop()}:${n.callFrame.lineNumber})`;
  const self = new Map(), total = new Map();
  let all = 0;
  profile.samples.forEach((id, i) => {
    const dt = (profile.timeDeltas[i + 1] || 0) / 1000;
    all += dt;
    const n = byId.get(id);
    self.set(name(n), (self.get(name(n)) || 0) + dt);
    const seen = new Set();
    for (let at = id; at !== undefined; at = parent.get(at)) {
      const f = name(byId.get(at));
      if (seen.has(f)) continue;
      seen.add(f);
      total.set(f, (total.get(f) || 0) + dt);
    }
  });
  const rows = (m) => [...m.entries()].sort((a, b) => b[1] - a[1]).slice(0, top);
  console.log(`        profile: ${all.toFixed(0)} ms sampled; own time (ms, %):`);
  for (const [f, ms] of rows(self)) console.log(`          ${ms.toFixed(0).padStart(7)} ${(100 * ms / all).toFixed(1).padStart(5)}%  ${f}`);
  console.log("        with callees (ms, %):");
  for (const [f, ms] of rows(total)) console.log(`          ${ms.toFixed(0).padStart(7)} ${(100 * ms / all).toFixed(1).padStart(5)}%  ${f}`);
}

let profiles = 0;
async function measure(browser, url, rate, phone) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  if (phone) {
    const d = h.PHONE;
    await page.setUserAgent(d.userAgent);
    await page.setViewport({ width: d.width, height: d.height, deviceScaleFactor: d.deviceScaleFactor,
                             hasTouch: d.hasTouch, isMobile: d.isMobile });
  } else {
    await page.setViewport({ width: 750, height: 1334, deviceScaleFactor: 1 });
  }
  const downloads = [];
  page.on("response", async (r) => {
    try {
      const body = await r.buffer();
      downloads.push({ url: r.url(), raw: body.length, gzip: zlib.gzipSync(body, { level: 9 }).length });
    } catch (_) { /* a response without a body */ }
  });
  await page.evaluateOnNewDocument(seedLateStage);
  const cdp = await page.createCDPSession();
  await cdp.send("Emulation.setCPUThrottlingRate", { rate });
  await page.goto(url, { waitUntil: "load" });
  const firstFrameMs = await h.firstFrame(page, 60000);
  await new Promise((r) => setTimeout(r, 3000));  // settle: the first textures and fonts
  await page.evaluate(() => window.ricochet.frameTimes());
  // The machine's load moves a run's figures more than most changes do: each run says what it was.
  const loadBefore = os.loadavg()[0];
  const profiling = opts.profile && rate > 1;
  if (profiling) {
    await cdp.send("Profiler.enable");
    await cdp.send("Profiler.setSamplingInterval", { interval: 200 });
    await cdp.send("Profiler.start");
  }
  await new Promise((r) => setTimeout(r, opts.seconds * 1000));
  const samples = await page.evaluate(() => window.ricochet.frameTimes());
  const load = [loadBefore, os.loadavg()[0]];
  let profile = null;
  if (profiling) ({ profile } = await cdp.send("Profiler.stop"));
  const d = await h.dump(page);
  await context.close();
  return { firstFrameMs, samples, downloads, profile, load, stage: d.controller.nowStage, weapons: d.controller.weaponLv };
}

function report(label, m) {
  const col = (k) => m.samples.map((s) => s[k]);
  const [step, frame] = [col(0), col(1)];
  console.log(`${label.padEnd(16)} ${String(m.samples.length).padStart(6)} ${fmt(pct(step, 50))}   ` +
              `${fmt(pct(step, 95))}   ${fmt(pct(step, 99))} |  ${fmt(pct(frame, 50))}   ${fmt(pct(frame, 95))}   ` +
              `${fmt(pct(frame, 99))}   first frame ${m.firstFrameMs.toFixed(0)} ms   ` +
              `load ${m.load[0].toFixed(1)} to ${m.load[1].toFixed(1)}`);
  // Older builds of the page give the step and the frame only.
  if (m.samples.length && m.samples[0].length >= 6) {
    const part = (k) => `${fmt(pct(col(k), 50))} /${fmt(pct(col(k), 95))}`;
    console.log(`${"".padEnd(23)}p50 / p95: update ${part(2)}  save ${part(3)}  draw ${part(4)}  end ${part(5)}`);
  }
  if (m.stage !== 1000 || m.weapons.some((w) => w !== 300))
    console.log(`${"".padEnd(23)}NOT the late-stage save: stage ${m.stage}, weapons ${m.weapons.join(",")}`);
  if (m.profile) {
    const file = `${opts.profile}-${++profiles}.cpuprofile`;
    fs.writeFileSync(file, JSON.stringify(m.profile));
    console.log(`        CPU profile: ${file}`);
    summarise(m.profile);
  }
}

// The start of an installed game with no network: one visit keeps the page (the offline worker),
// then each of LOADS reloads with DevTools' offline mode on measures navigation to the first frame.
async function measureOfflineStart(browser, url, loads = 5) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 750, height: 1334, deviceScaleFactor: 1 });
  await page.evaluateOnNewDocument(seedLateStage);
  await page.goto(url, { waitUntil: "load" });
  await h.firstFrame(page, 60000);
  await page.waitForFunction(() => window.ricochet.offline.state === "ready", { timeout: 60000 });
  await page.setOfflineMode(true);
  const ms = [];
  for (let i = 0; i < loads; ++i) {
    await page.reload({ waitUntil: "load" });
    ms.push(await h.firstFrame(page, 60000));
  }
  await context.close();
  const s = [...ms].sort((a, b) => a - b);
  console.log(`offline start (kept page, no network), ${loads} loads: navigation to first frame ` +
              `min ${s[0].toFixed(0)} / median ${pct(s, 50).toFixed(0)} / max ${s[s.length - 1].toFixed(0)} ms`);
}

(async () => {
  const server = await h.startServer();
  const browser = await h.launch();
  try {
    console.log(`web frames: ${opts.seconds} s each, late-stage save, headless chromium (SwiftShader WebGL)`);
    console.log("run              frames  step p50  step p95  step p99 | frame p50 frame p95 frame p99  (ms)");
    const runs = opts.rates.map((rate) => ({ rate, phone: false }));
    if (opts.phone) runs.push({ rate: 4, phone: true });
    let first;
    for (let round = 0; round < opts.rounds; ++round) {
      for (const run of runs) {
        for (const path of opts.pages) {
          const m = await measure(browser, server.url + path, run.rate, run.phone);
          if (!first) first = m;
          const label = `${path ? `${path} ` : ""}${run.rate}x${run.phone ? " phone" : ""}`;
          report(label, m);
        }
      }
    }
    const raw = first.downloads.reduce((a, x) => a + x.raw, 0);
    const gz = first.downloads.reduce((a, x) => a + x.gzip, 0);
    for (const x of first.downloads)
      console.log(`  ${x.url.replace(server.url, "/").padEnd(28)} ${String(x.raw).padStart(9)} B  gzip ${String(x.gzip).padStart(9)} B`);
    console.log(`download: ${(raw / 1048576).toFixed(2)} MiB as served, ${(gz / 1048576).toFixed(2)} MiB gzip-compressed`);
    await measureOfflineStart(browser, server.url);
  } finally {
    await browser.close();
    await server.stop();
  }
})().catch((e) => { console.error(e); process.exit(1); });
