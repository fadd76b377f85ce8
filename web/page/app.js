// SPDX-License-Identifier: MIT
// The page as an installed app: the build check between page and module, the offline worker
// (sw.js), and the request that the browser keep the save. What goes wrong here is said in a short
// note on the page; the game itself plays on.
"use strict";

(function () {
  const BUILD = "@RICOCHET_BUILD_ID@";
  const RETRIED = "ricochet-page:reloaded-from-network";  // sessionStorage: one reload a tab
  const PERSIST_SAID = "ricochet-page/persist-denied-said";  // localStorage: said once (apart from the save's keys)

  // Short notes along the bottom edge, apart from the game's own notice; taps go through them.
  let notes = null;
  function note(text, ms = 15000) {
    if (!notes) {
      notes = document.createElement("div");
      notes.id = "app-notes";
      notes.setAttribute("role", "status");
      notes.style.cssText = "position:fixed;left:0;right:0;bottom:0;z-index:1;pointer-events:none;" +
        "display:flex;flex-direction:column;align-items:center;gap:4px;padding:8px;" +
        "padding-bottom:calc(8px + env(safe-area-inset-bottom, 0px))";
      document.body.appendChild(notes);
    }
    const line = document.createElement("div");
    line.className = "app-note";
    line.textContent = text;
    line.style.cssText = "max-width:40em;padding:6px 12px;border-radius:6px;font:14px/1.35 sans-serif;" +
      "color:#fff;background:rgba(18,14,28,0.82);text-align:center";
    notes.appendChild(line);
    if (ms > 0) setTimeout(() => line.remove(), ms);
  }

  const hook = window.ricochet;
  hook.build = { page: BUILD, module: null };
  // "pending", then "ready" (this build plays offline) or "unavailable" (with `reason`).
  hook.offline = { state: "pending", build: null, reason: null };
  // Once asked: whether the browser keeps the save under storage pressure, and whether the page
  // said that it may not (only the first time it is refused).
  hook.storage = null;

  async function dropCaches() {
    if (!window.caches) return;
    for (const name of await caches.keys()) if (name.startsWith("ricochet-squad-")) await caches.delete(name);
  }

  // Once a tab, a page that got a module of another build (or none that runs) drops the kept
  // files and loads again from the network; a second time the network itself gave them (a server
  // in the middle of an update), so it says so and stops. The game never started: nothing stored
  // was touched.
  function recover(what) {
    if (sessionStorage.getItem(RETRIED) !== null) {
      window.Module.showNotice(`The game cannot start: ${what}. The game may be in the middle of an update: ` +
                               "reload the page in a while. The save is untouched.");
      return;
    }
    sessionStorage.setItem(RETRIED, what);
    dropCaches().catch(() => {}).then(() => location.reload());
  }

  // Asked by the module before it starts the game.
  window.Module.acceptBuild = (moduleBuild) => {
    hook.build.module = moduleBuild;
    if (moduleBuild === BUILD) {
      sessionStorage.removeItem(RETRIED);
      return true;
    }
    console.warn(`ricochet: page of build ${BUILD}, module of build ${moduleBuild}`);
    recover(`this page (version ${BUILD}) and the game it loaded (version ${moduleBuild}) do not belong together`);
    return false;
  };
  // The module could not load or run at all (no network and nothing kept, or a broken download).
  window.Module.onAbort = (what) => {
    console.warn(`ricochet: the module stopped: ${what}`);
    if (navigator.serviceWorker && navigator.serviceWorker.controller) {
      recover(`the game's files did not load (${what})`);
    } else {
      window.Module.showNotice("The game's files did not load: check the connection and reload the page.");
    }
  };

  const UNAVAILABLE = {
    quota: "Offline play is not available: the browser has no room left to keep the game. It plays while online.",
    changed: "Offline play is not ready: the game was being updated while it was kept. It is tried again next time.",
    network: "Offline play is not ready: not all of the game's files could be kept. It is tried again next time.",
  };

  function unavailable(reason, text) {
    hook.offline = { state: "unavailable", build: null, reason };
    note(text);
  }

  function onWorkerMessage(event) {
    const m = event.data || {};
    if (m.kind === "ready") {
      if (m.build === BUILD) {
        // A late answer of this build's worker does not undo news of a newer one.
        if (hook.offline.state !== "updated") hook.offline = { state: "ready", build: BUILD, reason: null };
      } else if (hook.offline.state !== "updated") {
        // A newer build took over while this one runs (its worker says so as it takes over, and
        // answers a check once in charge); this page keeps everything it loaded.
        hook.offline = { state: "updated", build: m.build, reason: null };
        note("A new version of the game is ready: it starts the next time the game is opened.");
      }
    } else if (m.kind === "failed" && m.build === BUILD) {
      console.warn(`ricochet: offline play not kept: ${m.detail}`);
      unavailable(m.reason, UNAVAILABLE[m.reason] || UNAVAILABLE.network);
    }
  }

  async function keepForOffline() {
    if (!("serviceWorker" in navigator)) {
      unavailable("insecure", window.isSecureContext
        ? "Offline play is not available in this browser."
        : "Offline play needs the game served over https (or from localhost); it plays online here.");
      return;
    }
    let registration;
    try {
      registration = await navigator.serviceWorker.register("sw.js");
    } catch (e) {
      console.warn(`ricochet: no offline worker: ${e}`);
      unavailable("register", `Offline play is not available: the browser refused its worker (${e.message}).`);
      return;
    }
    // A first visit hears from the installing worker; a later one asks the worker in charge and
    // looks for a newer build now rather than whenever the browser gets to it (offline: no news).
    if (registration.active) {
      registration.active.postMessage({ kind: "check" });
      registration.update().catch(() => {});
    }
  }

  // The browser may clear a site's storage under pressure unless it grants that it persist.
  async function askToKeepSave() {
    if (!navigator.storage || !navigator.storage.persist) return;
    if ((await navigator.storage.persisted()) || (await navigator.storage.persist())) {
      hook.storage = { persisted: true, said: false };
      return;
    }
    const said = localStorage.getItem(PERSIST_SAID) === null;
    if (said) {
      note("This browser may clear the game's save when the device runs short of space. " +
           "Export the save in the settings tab to keep a copy.", 12000);
      try { localStorage.setItem(PERSIST_SAID, "1"); } catch (e) { /* full: said again next time */ }
    }
    hook.storage = { persisted: false, said };
  }

  // Heard from the start: a worker that takes over while the game loads says so before the
  // registration below.
  if ("serviceWorker" in navigator) navigator.serviceWorker.addEventListener("message", onWorkerMessage);

  // After the first frame, so that keeping the files never slows the game's start. The storage
  // request waits for the player's first touch: a browser that asks the player (rather than
  // deciding itself) asks only then, and a page nobody has touched shows nothing over the game.
  hook.firstFrame.then(() => {
    keepForOffline().catch((e) => console.warn(`ricochet: offline set-up: ${e}`));
    const kinds = ["pointerdown", "touchstart", "keydown"];
    const touched = () => {
      for (const kind of kinds) removeEventListener(kind, touched, { capture: true });
      askToKeepSave().catch((e) => console.warn(`ricochet: storage persistence: ${e}`));
    };
    for (const kind of kinds) addEventListener(kind, touched, { capture: true, passive: true });
  });
})();
