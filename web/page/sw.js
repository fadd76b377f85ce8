// SPDX-License-Identifier: MIT
// The offline worker: keeps one build's files in a cache of their own and serves the page from it,
// so that the game starts without a connection. The build writes its id and the SHA-256 of every
// file here; a file that does not match (the server already holds another build) is never kept,
// and a cache is only used once it holds the whole build. A new build's worker fills its own
// cache, takes over and deletes the old one: a load is wholly one build or wholly the next.
"use strict";

const BUILD = "@RICOCHET_BUILD_ID@";
const FILES = @RICOCHET_PAGE_FILES@;
// One cache per build and set of files (a digest of FILES).
const CACHE = `ricochet-squad-${BUILD}-@RICOCHET_FILES_TAG@`;
// The network time must be asked every time: never from, nor into, a cache.
const TIME_PATH = "/cgi-bin/gts/time5a.pr";

const scope = () => new URL(self.registration.scope);
const keyOf = (name) => new URL(name, scope()).href;

const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, "0")).join("");

// Why a fill failed, in words the page turns into its notice.
function reasonOf(error) {
  if (error && error.name === "QuotaExceededError") return "quota";
  if (error && error.name === "BuildChanged") return "changed";
  return "network";
}

// Fetches what the cache lacks, checks each file against this build's digest and keeps it. Files
// already kept were checked when they were put.
async function fill() {
  const cache = await caches.open(CACHE);
  for (const [name, digest] of Object.entries(FILES)) {
    const key = keyOf(name);
    if (await cache.match(key)) continue;
    const response = await fetch(key, { cache: "no-store" });
    if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
    const body = await response.arrayBuffer();
    if (hex(await crypto.subtle.digest("SHA-256", body)) !== digest) {
      const e = new Error(`${name} is not this build's`);
      e.name = "BuildChanged";
      throw e;
    }
    const type = response.headers.get("Content-Type");
    await cache.put(key, new Response(body, { status: 200, headers: type ? { "Content-Type": type } : {} }));
  }
}

async function complete() {
  if (!(await caches.has(CACHE))) return false;
  const cache = await caches.open(CACHE);
  const kept = new Set((await cache.keys()).map((r) => r.url));
  return Object.keys(FILES).every((name) => kept.has(keyOf(name)));
}

// Fills the cache; a failed fill leaves no cache behind (a half cache is never served from).
async function fillOrDrop() {
  try {
    await fill();
    return { kind: "ready", build: BUILD };
  } catch (e) {
    await caches.delete(CACHE);
    return { kind: "failed", build: BUILD, reason: reasonOf(e), detail: String(e && e.message) };
  }
}

async function tellPages(message) {
  for (const client of await self.clients.matchAll({ type: "window", includeUncontrolled: true }))
    client.postMessage(message);
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const result = await fillOrDrop();
    if (result.kind !== "ready") {
      await tellPages(result);
      // The install fails: the previous build (if any) stays in charge, or the page plays online.
      throw new Error(result.detail);
    }
    // Complete: take over at once; the running pages have all their files already.
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith("ricochet-squad-") && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
    await tellPages({ kind: "ready", build: BUILD });
  })());
});

// A page asks whether it can be played offline; the cache is filled again when it was dropped (a
// page that found it damaged deletes it and reloads from the network).
self.addEventListener("message", (event) => {
  if (!event.data || event.data.kind !== "check") return;
  event.waitUntil((async () => {
    const result = (await complete()) ? { kind: "ready", build: BUILD } : await fillOrDrop();
    if (event.source) event.source.postMessage(result);
  })());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  const base = scope();
  if (url.origin !== base.origin || url.pathname === TIME_PATH || !url.pathname.startsWith(base.pathname)) return;
  const name = url.pathname.slice(base.pathname.length) || "index.html";
  if (!Object.prototype.hasOwnProperty.call(FILES, name)) return;
  event.respondWith((async () => {
    const kept = (await caches.has(CACHE)) && (await (await caches.open(CACHE)).match(keyOf(name)));
    return kept || fetch(request);
  })());
});
