// SPDX-License-Identifier: MIT
// The page's network time: an offline reward after the tab was hidden while time went on, and a
// time service that has gone away.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const h = require("./harness.js");

// So high a stage that no monster dies (no battle drop mixes with the reward), as in the desktop's
// offline tests; away 20 hours, paid as the 10 hours at most.
const STAGE = 1000000;
const RATE = 32 * 10 * STAGE;  // coins per four seconds at that stage, nothing boosting it
const CAPPED = { coins: 9000 * RATE, diamonds: 900 };
const NO_NETWORK = "Bad network connection, please retry later.";
// The requests the tests make fail on purpose.
const REFUSED = [/ERR_CONNECTION_REFUSED/, /Failed to load resource/];

// Run in the page (its arguments are all it sees): a player at `stage`, written once per tab.
const seedStage = (stage) => {
  if (sessionStorage.getItem("seeded")) return;
  localStorage.setItem("ricochet-squad/nowStage", `i:${stage}`);
  localStorage.setItem("ricochet-squad/isNotNew", "i:1");
  sessionStorage.setItem("seeded", "1");
};

const offerOf = (d) => {
  const n = d.scene.find((m) => m.active && m.fields.OffLine);
  return n ? n.fields.OffLine : null;
};

test("network time in the page", async (t) => {
  const browser = await h.launch();
  t.after(() => browser.close());

  // On the desktop's page size, and on a phone, where going to the background is the common case.
  for (const [where, device] of [["", null], [" (on a phone)", h.PHONE]]) {
    await t.test(`hidden while the served time moves on 20 hours, then shown: the offline reward${where}`, async () => {
      let server = await h.startServer();
      const port = server.port;
      try {
        const page = await h.openPage(browser, server.url, { device, beforeLoad: seedStage, beforeLoadArgs: [STAGE], allow: REFUSED });
        await h.firstFrame(page);
        await h.until(page, (d) => (d.store.offLineStartTime || 0) > 0, { what: "the first bookkeeping" });
        assert.equal(offerOf(await h.dump(page)), null, "nothing offered at the first start");

        // Another tab in front hides this one, as a phone sends an app to the background.
        const other = await page.browserContext().newPage();
        await other.goto("data:text/html,<p>elsewhere</p>");
        await other.bringToFront();
        await page.waitForFunction(() => document.visibilityState === "hidden");
        // 20 hours go by while it is hidden: for the page's clock, and for the time service.
        await page.evaluate((ms) => {
          const real = Date.now.bind(Date);
          Date.now = () => real() + ms;
        }, 20 * 3600 * 1000);
        await server.stop();
        server = await h.startServer(["--offset", String(20 * 3600)], port);
        await page.bringToFront();
        await page.waitForFunction(() => document.visibilityState === "visible");

        const d = await h.until(page, (x) => offerOf(x) && offerOf(x).coinNum > 0, { what: "the offline view" });
        assert.deepEqual({ coins: offerOf(d).coinNum, diamonds: offerOf(d).diamondNum }, CAPPED);
        h.assertClean(page);
        await page.browserContext().close();
      } finally {
        await server.stop();
      }
    });
  }

  await t.test("the time service stopped: the golden weapon says so and play goes on", async () => {
    const server = await h.startServer();
    // A stage past the golden weapon's, so that its card is open.
    const page = await h.openPage(browser, server.url, { beforeLoad: seedStage, beforeLoadArgs: [STAGE], allow: REFUSED });
    await h.firstFrame(page);
    const look = "BattleScreen/Menu/weaponTab/WeaponListViewport/weaponView/Weapon6/buttonLookObj";
    await h.until(page, (d) => d.scene.some((n) => n.path === look && n.active), { what: "the golden weapon's card" });
    await server.stop();
    await h.run(page, ["click Weapon6/buttonLookObj"]);
    const d = await h.until(page, (x) => x.scene.some((n) => n.active && n.text === NO_NETWORK),
                            { ms: 20000, what: "the no-network message" });
    assert.equal(d.controller.goldenWeaponTimesUsed, 0, "nothing was paid");
    const played = d.store.statTimePlayed || 0;
    await h.until(page, (x) => (x.store.statTimePlayed || 0) > played + 1, { ms: 20000, what: "play going on" });
    h.assertClean(page);
    await page.browserContext().close();
  });
});
