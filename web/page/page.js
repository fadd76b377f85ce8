// SPDX-License-Identifier: MIT
// Loads the game once this tab holds the one-game lock; a second tab of the same game says why it
// will not play instead.
"use strict";

(function () {
  const notice = document.getElementById("notice");
  function showNotice(text) {
    notice.textContent = text;
    notice.classList.add("shown");
  }

  let firstFrame;
  const firstFrameDrawn = new Promise((resolve) => { firstFrame = resolve; });

  // Read by the emscripten runtime (ricochet.js) when it loads.
  window.Module = {
    canvas: document.getElementById("canvas"),
    showNotice: showNotice,
    onFirstFrame: () => firstFrame(performance.now()),
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    pickImportFile: pickImportFile,
    onScripted: showScriptedCue,
  };

  // The page's hook for tests and reviewers; it does nothing unless called.
  window.ricochet = {
    // Resolves with the time (ms since navigation) of the first drawn frame.
    firstFrame: firstFrameDrawn,
    // Runs scenario lines as the desktop's --script does ("click NAME", "frames N", ...).
    run(lines) {
      hideScriptedCue();
      const reply = JSON.parse(Module.ccall("ricochet_run", "string", ["string"], [JSON.stringify(lines)]));
      if (!reply.ok) throw new Error(reply.error);
      return true;
    },
    // The desktop's dump: the store, the controller's fields and the live scene.
    dump() {
      return JSON.parse(Module.ccall("ricochet_dump", "string", [], []));
    },
    // The frames drawn since the last call: [[C++ step ms, ms since the previous frame], ...].
    frameTimes() {
      return JSON.parse(Module.ccall("ricochet_frame_times", "string", [], []));
    },
    // True once this tab holds the lock and has started loading the game.
    locked: false,
  };

  // A thumb held on a button is a held button, not a long press: no context menu, no selection, no
  // magnifier. Moves never scroll, zoom or pull the page to refresh (touch-action in index.html;
  // this is for browsers that ignore it), and pinching does not zoom it either.
  addEventListener("contextmenu", (e) => e.preventDefault());
  addEventListener("selectstart", (e) => e.preventDefault());
  addEventListener("touchmove", (e) => e.preventDefault(), { passive: false });
  addEventListener("gesturestart", (e) => e.preventDefault());

  // A save file dropped on the page is what the settings tab's import then offers to load.
  addEventListener("dragover", (e) => e.preventDefault());
  addEventListener("drop", async (e) => {
    e.preventDefault();
    const file = e.dataTransfer && e.dataTransfer.files[0];
    if (!file || !window.Module._ricochet_offer_import) return;
    const ok = Module.ccall("ricochet_offer_import", "number", ["string"], [await file.text()]);
    showNotice(ok ? `${file.name} is ready: tap Import in the settings tab.` : `${file.name} cannot be read.`);
  });

  // The settings tab's import on a device without drag and drop: the browser's own file picker,
  // opened from the tap on the game's import button. `deliver` gets the picked file's bytes, at most
  // `maxBytes` + 1 of them: enough for the game to refuse a file that is too large, as it does on the
  // desktop, without reading all of it.
  let picker = null;
  function pickImportFile(maxBytes, deliver) {
    if (!picker) {
      picker = document.createElement("input");
      picker.type = "file";
      picker.accept = ".json,application/json";
      picker.hidden = true;
      document.body.appendChild(picker);
    }
    picker.value = "";
    picker.onchange = async () => {
      const file = picker.files && picker.files[0];
      if (!file) return;
      try {
        deliver(new Uint8Array(await file.slice(0, maxBytes + 1).arrayBuffer()));
      } catch (e) {
        showNotice(`${file.name} cannot be read.`);
      }
    };
    picker.click();
  }

  // With ?drive=script the game moves only when the test hook runs it: until it first does, the
  // page says so instead of looking frozen.
  let scriptedCue = null;
  function showScriptedCue() {
    scriptedCue = document.createElement("div");
    scriptedCue.id = "scripted";
    scriptedCue.setAttribute("role", "status");
    scriptedCue.textContent = "Waiting for a test script: with ?drive=script the game moves only when " +
      "ricochet.run() drives it. Open the page without it to play.";
    scriptedCue.style.cssText = "position:fixed;left:8px;right:8px;bottom:8px;padding:8px 12px;z-index:2;" +
      "font:14px/1.4 sans-serif;color:#fff;background:rgba(20,20,40,.85);border-radius:6px;text-align:center";
    document.body.appendChild(scriptedCue);
  }
  function hideScriptedCue() {
    if (scriptedCue) scriptedCue.remove();
    scriptedCue = null;
  }

  function load() {
    window.ricochet.locked = true;
    const script = document.createElement("script");
    script.src = "ricochet.js";
    document.body.appendChild(script);
  }

  const refusal = "Ricochet Squad is already open in another tab or window. Play there, or close it and reload this page.";
  if (navigator.locks && navigator.locks.request) {
    // Held for as long as the page lives: the promise never settles.
    const hold = () => {
      load();
      return new Promise(() => {});
    };
    navigator.locks.request("ricochet-squad", { ifAvailable: true }, (lock) => {
      if (lock) return hold();
      // On a reload the page before may not have let go yet: wait a moment for it before saying
      // that the game is open elsewhere.
      const waiting = new AbortController();
      const giveUp = setTimeout(() => waiting.abort(), 3000);
      navigator.locks.request("ricochet-squad", { signal: waiting.signal }, () => {
        clearTimeout(giveUp);
        return hold();
      }).catch((e) => {
        if (e && e.name === "AbortError") showNotice(refusal);
        else throw e;
      });
      return undefined;
    });
  } else {
    // Without Web Locks (an old browser, a page not served securely) one tab cannot see another.
    load();
  }
})();
