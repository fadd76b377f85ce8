// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "game/save_schema.h"
#include "reward_fixture.h"
#include "rewards/shop_state.h"
#include "services/analytics_state.h"

namespace {

using reward_test::RewardGame;

TEST(Shop, ClaimsPayTwentyMoreEachTimeAndCoolDownForFiftyNineSeconds) {
  RewardGame g([](test::TestGame& t) { t.store.SetInt("weaponNum", 1); });
  g.fc->freeAdsNeedTimes = 100;  // adverts only, no letter
  g.Seconds(1);
  EXPECT_EQ(g.Text("shopTitleText"), "Diamond<size=36>+100</size>");
  EXPECT_TRUE(g.Active("shopRedDotObj") || g.SelfActive("shopRedDotObj"));
  for (int64_t pay : {100, 120, 140}) {
    SCOPED_TRACE(pay);
    const int64_t before = g.fc->diamondNum;
    g.fc->ClickAdsToGetDiamond();
    g.Seconds(6);  // the video plays for 5 s; the reward routine pays 0.1 s after it
    EXPECT_EQ(g.fc->shopCanBuy, 0);
    g.Settle();
    EXPECT_EQ(g.fc->diamondNum - before, pay);
    EXPECT_EQ(g.Text("shopTitleText"), "Diamond<size=36>+" + std::to_string(pay + 20) + "</size>");
    g.Seconds(60);
    EXPECT_EQ(g.fc->shopCanBuy, 1);
  }
  EXPECT_EQ(g.store.GetInt("shopDiamondAddLevel", 0), 3);
  EXPECT_EQ(g.fc->adsGetDiamondMax, 3);
  EXPECT_EQ(g.store.GetInt("adsGetDiamondMax", 0), 3);
}

// At the highest level play can reach a claim still pays, and the level and the advert count stay
// there instead of wrapping (a wrapped level made the next claim take billions of diamonds).
TEST(Shop, AtTheTopLevelAClaimPaysAndTheCountsStayThere) {
  RewardGame g([](test::TestGame& t) {
    t.store.SetInt("shopDiamondAddLevel", kShopDiamondAddLevelMax);
    t.store.SetInt("adsGetDiamondMax", kAdsGetDiamondCountMax);
  });
  g.fc->freeAdsNeedTimes = 100;  // adverts only, no letter
  g.Seconds(1);
  const int64_t before = g.fc->diamondNum;
  g.fc->ClickAdsToGetDiamond();
  g.Seconds(6);
  g.Settle();
  // Paid in full, at the counters' single-precision resolution.
  const double pay = 100 + 20 * double{kShopDiamondAddLevelMax};
  EXPECT_NEAR(static_cast<double>(g.fc->diamondNum - before), pay, pay * 1e-5);
  EXPECT_EQ(g.store.GetInt("shopDiamondAddLevel", 0), kShopDiamondAddLevelMax);
  EXPECT_EQ(g.fc->adsGetDiamondMax, kAdsGetDiamondCountMax);
  for (const char* key : {"shopDiamondAddLevel", "adsGetDiamondMax"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(game::CheckSaveValue(key, g.store.GetInt(key, -1)), "") << "an export of this save would not import";
  }
}

TEST(Shop, TheCooldownCountsDownOnTheButtonAndRefusesWithoutAskingTheSdk) {
  RewardGame g;
  g.Frames(2);
  g.fc->WatchAdsSuccess();
  g.Frames(1);
  EXPECT_EQ(g.Text("shopButtonText"), "00:59");
  EXPECT_FALSE(g.SelfActive("shopRedDotObj"));
  const size_t logged = g.EventLog().size();
  g.TakeMessages();
  g.fc->ClickAdsToGetDiamond();
  g.Frames(1);
  EXPECT_EQ(g.TakeMessages(), (std::vector<std::string>{"Please wait until cooldown ends"}));
  EXPECT_EQ(g.EventLog().size(), logged) << "the refusal must not touch the advert SDK";
  struct Step {
    double at;
    const char* text;
  };
  // Seconds after the claim, and a clock set back ten seconds before it.
  for (Step s : {Step{49, "00:10"}, Step{50, "00:09"}, Step{58, "00:01"}, Step{-10, "00:69"}}) {
    g.engine.GetDevice().SetFixedClock(g.fc->shopBuyDateTime + s.at + 0.5);
    g.Frames(1);
    EXPECT_EQ(g.Text("shopButtonText"), s.text) << s.at;
  }
  g.engine.GetDevice().SetFixedClock(g.fc->shopBuyDateTime + 59.5);
  g.Frames(1);
  EXPECT_EQ(g.Text("shopButtonText"), "Free claim");
  EXPECT_TRUE(g.SelfActive("shopRedDotObj"));
  EXPECT_EQ(g.store.GetInt("shopCanBuy", 0), 1);
}

TEST(HeroCount, FiveUpgradesCostFortyDoublingAndThenSayMax) {
  RewardGame g;
  g.Frames(2);
  EXPECT_EQ(g.Text("heroLvUpTitleText"), "Hero Quantity 1→2");
  EXPECT_EQ(g.Text("heroLvUpCostDiamondNumText"), "40");
  g.fc->UpdateDiamondNum(40 + 80 + 160 + 320 + 640);
  g.Frames(1);
  EXPECT_TRUE(g.SelfActive("heroLvUpRedDotObj"));
  g.TakeMessages();
  for (int level = 1; level <= 5; ++level) {
    g.fc->ClickHeroLvUpButton();
    g.Frames(1);
    EXPECT_EQ(g.fc->heroAddLevel, level);
    EXPECT_EQ(g.fc->heroNum, 1 + level);
  }
  EXPECT_EQ(g.fc->diamondNum, 0);
  EXPECT_EQ(g.store.GetInt("heroAddLevel", 0), 5);
  EXPECT_EQ(g.Text("heroLvUpTitleText"), "Hero Quantity 6");
  EXPECT_TRUE(g.SelfActive("heroLvUpMaxLvText"));
  EXPECT_FALSE(g.SelfActive("heroLvUpCostDiamondNumText"));
  EXPECT_EQ(g.engine.GetScene().Find("heroArea")->FindAllWithTag("Hero").size(), 6u);
  EXPECT_EQ(g.fc->costDiamondMax, 1240.0);
  // Five taps in a row say it five times: one message on screen, living on.
  EXPECT_EQ(g.TakeMessages(), (std::vector<std::string>{"Heroes increased"}));
  g.fc->ClickHeroLvUpButton();
  g.Frames(1);
  EXPECT_EQ(g.TakeMessages(), (std::vector<std::string>{"Max"}));
}

TEST(HeroCount, TooFewDiamondsAreRefusedAndTheRedDotOnlyEverSwitchesOn) {
  RewardGame g;
  g.Frames(2);
  g.fc->UpdateDiamondNum(39);
  g.Frames(1);
  EXPECT_FALSE(g.SelfActive("heroLvUpRedDotObj"));
  g.TakeMessages();
  g.fc->ClickHeroLvUpButton();
  g.Frames(1);
  EXPECT_EQ(g.TakeMessages(), (std::vector<std::string>{"Lack of diamonds"}));
  EXPECT_EQ(g.fc->heroAddLevel, 0);
  g.fc->UpdateDiamondNum(1);
  g.Frames(1);
  EXPECT_TRUE(g.SelfActive("heroLvUpRedDotObj"));
  g.fc->UpdateDiamondNum(-40);  // spent elsewhere: the dot stays until an upgrade is bought
  g.Frames(1);
  EXPECT_TRUE(g.SelfActive("heroLvUpRedDotObj"));
}

}  // namespace
