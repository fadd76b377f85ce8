#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// The browser build's figures, in Debian's headless chromium (run by hand, never as a test):
//   node bench/web_frames.js [SECONDS]      (after scripts/build-web.sh, cd tests/browser && npm ci)
// - frame times over SECONDS (30) of a late-stage save (stage 1000, every weapon at level 300, the
//   hero buff on), the game's own C++ step and the whole frame (requestAnimationFrame to the next),
//   with no CPU throttling and with DevTools' 4x throttling (the usual stand-in for a mid-range phone);
// - the bytes the page downloads, as served and gzip-compressed;
// - the time from navigation to the first drawn frame.
// WebGL runs on SwiftShader (the CPU) here, so the whole frame overstates a phone's.
"use strict";

const zlib = require("node:zlib");
const h = require("../tests/browser/harness.js");

const SECONDS = Number(process.argv[2] || 30);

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
const fmt = (x) => x.toFixed(2).padStart(7);

async function measure(browser, url, rate) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 750, height: 1334, deviceScaleFactor: 1 });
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
  await new Promise((r) => setTimeout(r, SECONDS * 1000));
  const samples = await page.evaluate(() => window.ricochet.frameTimes());
  const d = await h.dump(page);
  await context.close();
  return { rate, firstFrameMs, samples, downloads, stage: d.controller.nowStage, weapons: d.controller.weaponLv };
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
    console.log(`web frames: ${SECONDS} s each, late-stage save, headless chromium (SwiftShader WebGL)`);
    console.log("throttle   frames  step p50  step p95  step p99 | frame p50 frame p95 frame p99  (ms)");
    let first;
    for (const rate of [1, 4]) {
      const m = await measure(browser, server.url, rate);
      if (!first) first = m;
      const step = m.samples.map((s) => s[0]);
      const frame = m.samples.map((s) => s[1]);
      console.log(`${String(rate).padStart(4)}x   ${String(m.samples.length).padStart(7)} ${fmt(pct(step, 50))}   ` +
                  `${fmt(pct(step, 95))}   ${fmt(pct(step, 99))} |  ${fmt(pct(frame, 50))}   ${fmt(pct(frame, 95))}   ` +
                  `${fmt(pct(frame, 99))}   (stage ${m.stage}, weapons ${m.weapons.join(",")})`);
      console.log(`        navigation to first frame: ${m.firstFrameMs.toFixed(0)} ms`);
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
