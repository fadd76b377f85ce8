// SPDX-License-Identifier: MIT
// Two taps in one frame on the views that pay: each offer pays once.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "progression/offline_reward.h"
#include "progression/world_boss.h"
#include "support/flow_game.h"
#include "support/time_server.h"

namespace {

using test::FlowGame;
using Values = platform::MemoryStore::Values;

// The server reports this fixed time and the tests derive the day number from it, so both agree
// whatever the real date is.
constexpr int32_t kNetworkTime = 1766448000;

// Both clicks are queued before the frame that handles them.
void TapTogether(FlowGame& g, const std::vector<std::string>& names) {
  // A missing node ends only this helper: the assertion returns from here, the remaining taps and
  // the frame are skipped, and the calling test goes on.
  for (const std::string& name : names) {
    platform::Node* n = g.Find(name);
    ASSERT_NE(n, nullptr) << name;
    g.engine.GetInput().ClickNode(n->Id());
  }
  g.Frames(1);
}

// Given as saved values, so the game starts at this stage. The golden weapon test passes the same
// 1000 to the rate function; change both together.
Values Stage1000() { return Values{{"nowStage", 1000}, {"weaponNum", 9}}; }

TEST(OnePayment, TheOfflineOfferPaysOnceWhicheverButtonsAreTappedTogether) {
  struct Case {
    const char* what;
    std::vector<std::string> taps;
    int freeAdsNeedTimes;  // 0: a thanks letter instead of the advert
    int64_t multiple;
  };
  // The first button tapped decides the payment and the second must add nothing. Triple first
  // expects 3000 coins and 30 diamonds, claim first expects 1000 and 10.
  const Case cases[] = {
      {"triple, then claim (advert)", {"offLineAdsButton", "offLineButton"}, 5, 3},
      {"triple, then claim (letter)", {"offLineAdsButton", "offLineButton"}, 0, 3},
      {"claim, then triple", {"offLineButton", "offLineAdsButton"}, 5, 1},
      {"triple twice", {"offLineAdsButton", "offLineAdsButton"}, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FlowGame g(Stage1000(), 0);
    g.Seconds(1);
    g.fc->freeAdsNeedTimes = c.freeAdsNeedTimes;
    g.fc->ShowOffLineView(1000, 10);
    g.Frames(1);
    TapTogether(g, c.taps);
    // A letter opens only when the triple was accepted with the counter at 0. Its button is tapped
    // twice as well, since that is a second place where a payment could repeat.
    if (c.freeAdsNeedTimes == 0 && c.multiple == 3) {
      g.Frames(1);
      TapTogether(g, {"getButton", "getButton"});
    }
    g.Seconds(7);  // the advert plays and pays; every drop lands
    EXPECT_EQ(g.fc->coinNum, 1000 * c.multiple);
    EXPECT_EQ(g.fc->diamondNum, 10 * c.multiple);
    // Nothing may stay pending once the drops have landed, as a leftover would be owed on top of
    // the amounts above.
    EXPECT_EQ(g.fc->pendingCoinNum + g.fc->pendingDiamondNum, 0);
  }
}

TEST(OnePayment, ATripleClaimWhoseAdvertIsClosedUnpaidLeavesThePlainClaim) {
  FlowGame g(Stage1000(), 0);
  g.Seconds(1);
  g.fc->freeAdsNeedTimes = 5;
  g.fc->ShowOffLineView(1000, 10);
  g.Frames(1);
  g.Click("offLineAdsButton");
  g.Click("offLineButton");  // waits for the advert
  // The view is still open, so the claim was held back and not lost while the advert is undecided.
  EXPECT_NE(g.fc->offLineObj, 0u);
  g.fc->OffLineAdvertEnded();  // as when the player closes the advert early
  g.Click("offLineButton");
  g.Seconds(2);
  // Only the plain 1000 arrives. A total of 3000 or 4000 would mean the unpaid triple was counted.
  EXPECT_EQ(g.fc->coinNum, 1000);
}

TEST(OnePayment, TheShopPaysOneClaimPerOpening) {
  for (int freeAds : {0, 5}) {
    SCOPED_TRACE(freeAds == 0 ? "letter" : "advert");
    FlowGame g(Stage1000(), 0);
    g.Seconds(1);
    g.fc->freeAdsNeedTimes = freeAds;
    if (!g.Active("shopButton")) g.Click("shopTabButton");
    TapTogether(g, {"shopButton", "shopButton"});
    if (freeAds == 0) TapTogether(g, {"getButton", "getButton"});
    g.Seconds(7);
    // A letter still open at this point is claimed too, so that a second payment would show in the
    // totals below.
    if (platform::Node* letter = g.Find("getButton"); letter && letter->ActiveInHierarchy()) g.Click("getButton");
    g.Seconds(2);
    EXPECT_EQ(g.fc->diamondNum, 100);
    // The level goes up once with each paid claim, so two payments would leave 2 here even if the
    // diamonds were right.
    EXPECT_EQ(g.fc->shopDiamondAddLevel, 1);
    EXPECT_EQ(g.store.GetInt("shopDiamondAddLevel", 0), 1);
  }
}

TEST(OnePayment, ABuffAskedForTwiceStartsOnce) {
  FlowGame g(Stage1000(), 0);
  g.Seconds(1);
  g.fc->freeAdsNeedTimes = 0;
  g.Click("Buff1");
  TapTogether(g, {"adsButton", "adsButton"});
  // One letter from the first tap; the second asked for an advert.
  g.Click("getButton");
  g.Seconds(3);
  const int32_t left = g.store.GetInt("buffHeroNumLeftTime", 0);
  EXPECT_GT(left, 890);
  g.Seconds(6);  // the advert of the second tap pays: the running buff is not renewed
  // Six more seconds must lower the saved time by more than 5, for example from 897 to about 891.
  // A renewal by the second advert would have put it back near 900.
  EXPECT_LT(g.store.GetInt("buffHeroNumLeftTime", 0), left - 5);
}

// The views behind the network time: the golden weapon and the world boss.
struct NetworkGame {
  NetworkGame() : server({"--fixed", std::to_string(kNetworkTime)}), game(Stage1000(), server.Port()) {
    game.Frames(2);
  }
  // Members are built in the order they are declared, and the game needs the port of a running
  // server. Keep the server above the game; it is then also destroyed after it.
  test::TimeServer server;
  FlowGame game;
};

TEST(OnePayment, TheLastGoldenWeaponUseTappedTwicePaysOnce) {
  NetworkGame n;
  FlowGame& g = n.game;
  // The day matches the server's time, so the two uses below count for today and leave just one.
  // Both values must be stored before the view opens.
  g.store.SetInt("goldenWeaponLastDay", FightControl::DayNumber(kNetworkTime));
  g.store.SetInt("goldenWeaponTimesUsed", 2);
  g.fc->OpenGoldenWeaponView();
  // The view depends on the time server's answer, which takes no fixed number of frames, so the
  // test waits for the button itself.
  ASSERT_TRUE(g.RunUntil([&] { return g.Active("addCoinButton"); }));
  g.Frames(1);
  TapTogether(g, {"addCoinButton", "addCoinButton"});
  g.Seconds(2);
  // The expected grant comes from the game's own offline formulas, so a change to the rates does
  // not break the test, while a double payment still does.
  const int64_t grant = progression::OffLineCoins(progression::OffLineCoinRate(1000, 1, 0), 7200);
  EXPECT_EQ(g.fc->coinNum, grant);
  EXPECT_EQ(g.store.GetInt("goldenWeaponTimesUsed", 0), 3);
}

TEST(OnePayment, TheWorldBossRewardIsPendingFromTheFightAndClaimedOnce) {
  NetworkGame n;
  FlowGame& g = n.game;
  g.fc->OpenWorldBossView();
  ASSERT_TRUE(g.RunUntil([&] { return g.Active("fightButton"); }));
  g.Frames(1);
  g.Click("fightButton");
  ASSERT_TRUE(g.RunUntil([&] { return g.Active("getFightRewardButton"); }));
  WorldBoss* v = g.ViewOf<WorldBoss>("WeaponPropertyViewArea");
  ASSERT_NE(v, nullptr);
  // Read before the claim, so the later checks do not depend on what claiming does to the view.
  const int64_t reward = v->fightRewardNum;
  ASSERT_GT(reward, 0);
  EXPECT_EQ(g.store.GetString("pendingBlueDiamondNumLong", ""), std::to_string(reward)) << "stored with the fight";
  TapTogether(g, {"getFightRewardButton", "getFightRewardButton"});
  v->ClickGetFightRewardBtn();  // even called again by code, the claim is spent
  g.Seconds(2);
  EXPECT_EQ(g.fc->blueDiamondNum, reward);
  // The pending amount drops to zero when the balance receives it. If it stayed, the next start
  // would pay the same reward again.
  EXPECT_EQ(g.store.GetString("pendingBlueDiamondNumLong", ""), "0");
}

TEST(OnePayment, AWorldBossRewardLeftOnTheResultPanelIsPaidAtTheNextStart) {
  // These two outlive the block below, which shuts down the first game and its server before the
  // second game starts.
  Values saved;
  int64_t reward = 0;
  {
    NetworkGame n;
    FlowGame& g = n.game;
    g.fc->OpenWorldBossView();
    ASSERT_TRUE(g.RunUntil([&] { return g.Active("fightButton"); }));
    g.Frames(1);
    g.Click("fightButton");
    ASSERT_TRUE(g.RunUntil([&] { return g.Active("getFightRewardButton"); }));
    reward = g.ViewOf<WorldBoss>("WeaponPropertyViewArea")->fightRewardNum;
    g.fc->OnApplicationQuit();  // closed cleanly with the panel open
    // Taken after the quit, so that it includes what quitting writes. The next game knows the
    // reward only through these values.
    saved = g.crashing->Durable();
  }
  // No time server is running for this game, so the payment at start must work without the network
  // time.
  FlowGame next(saved, 0);
  next.Frames(1);
  EXPECT_EQ(next.fc->blueDiamondNum, reward);
  // The reward has to move, not be copied: pending is empty and the new balance is saved, so a
  // further start has nothing left to pay.
  EXPECT_EQ(next.fc->pendingBlueDiamondNum, 0);
  EXPECT_EQ(next.store.GetString("blueDiamondNumLong", ""), std::to_string(reward));
}

}  // namespace
