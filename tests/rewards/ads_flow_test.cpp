// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "reward_fixture.h"

namespace {

using reward_test::RewardGame;

// In both network states no advert is ready two frames after the start, so the same click has to
// fail and only the message may differ.
TEST(AdsFlow, NoAdvertReadyAsksForOneAndSaysWhyByTheNetwork) {
  struct Case {
    int network;
    const char* message;
  };
  for (Case c : {Case{0, "No ads, please check the network"}, Case{1, "No ads, please try again later"}}) {
    RewardGame g([&](test::TestGame& t) { t.engine.GetDevice().SetNetworkOverride(c.network); });
    g.Frames(2);
    ASSERT_FALSE(g.fc->AdsisReady());
    // The search for the load entry starts at this offset, so a load logged during start-up cannot
    // satisfy the check.
    const size_t before = g.EventLog().size();
    g.fc->ClickAdsToGetDiamond();
    g.Frames(1);
    EXPECT_EQ(g.TakeMessages(), (std::vector<std::string>{c.message}));
    EXPECT_NE(g.EventLog().find("\"load\"", before), std::string::npos) << "a new load is asked for";
    // Still 1 because nothing was paid; a paid claim turns it to 0.
    EXPECT_EQ(g.fc->shopCanBuy, 1);
  }
}

TEST(AdsFlow, EveryFewAdvertsAThanksLetterPaysInstead) {
  RewardGame g;
  g.Seconds(1);
  ASSERT_TRUE(g.fc->AdsisReady());
  // The counter falls by one with an advert claim. At 1 this click still plays an advert and
  // leaves 0, which makes the next click open the letter.
  g.fc->freeAdsNeedTimes = 1;
  g.fc->ClickAdsToGetDiamond();
  g.Seconds(6);
  EXPECT_EQ(g.Letter(), nullptr);
  EXPECT_EQ(g.fc->freeAdsNeedTimes, 0);
  EXPECT_EQ(g.fc->adsGetDiamondMax, 1);
  g.Settle();
  EXPECT_EQ(g.fc->diamondNum, 100);

  g.Seconds(60);  // cooldown over, the next advert loaded
  ASSERT_TRUE(g.fc->AdsisReady());
  g.fc->ClickAdsToGetDiamond();
  g.Frames(1);
  Thanks* letter = g.Letter();
  ASSERT_NE(letter, nullptr);
  // A new count from 1 to 3 is set as soon as the letter opens, before its button is pressed.
  EXPECT_GE(g.fc->freeAdsNeedTimes, 1);
  EXPECT_LE(g.fc->freeAdsNeedTimes, 3);
  EXPECT_EQ(g.Text("Thanks/Panel/getButton/btnText"), "Rewards earned");
  g.Click("Thanks/Panel/getButton");
  g.Settle();
  EXPECT_EQ(g.Letter(), nullptr);
  // The first claim gave 100 and the letter adds 120, so the total is 220.
  EXPECT_EQ(g.fc->diamondNum, 220);
  EXPECT_EQ(g.fc->adsGetDiamondMax, 1) << "letters are not counted as advert claims";
}

TEST(AdsFlow, ARewardComesOnlyFromTheRewardCallbackBehindTheWaitView) {
  RewardGame g;
  g.Seconds(1);
  g.fc->freeAdsNeedTimes = 5;
  g.fc->ClickAdsToGetDiamond();
  // The video plays 5 s; the reward is paid 0.1 s after the callback, the wait view up between.
  bool sawWait = false;
  // The wait view is up only briefly, so it is looked for after each frame. The loop ends with the
  // payment, or after 360 frames if none comes.
  for (int i = 0; i < 60 * 6 && g.fc->shopCanBuy == 1; ++i) {
    g.Frames(1);
    sawWait = sawWait || !g.Find("holdingOnArea")->FindAllWithTag("HoldingOn").empty();
  }
  EXPECT_TRUE(sawWait);
  EXPECT_EQ(g.fc->shopCanBuy, 0);
  EXPECT_TRUE(g.Find("holdingOnArea")->FindAllWithTag("HoldingOn").empty());
}

TEST(AdsFlow, TheTripledOfflineRewardPaysWhatWasAskedEvenAfterTheViewClosed) {
  RewardGame g;
  g.Seconds(1);
  g.fc->freeAdsNeedTimes = 5;
  g.fc->ShowOffLineView(1000, 10);
  g.Frames(1);
  // The amounts passed in are already tripled: 3 x 1000 coins and 3 x 10 diamonds.
  g.fc->ClickAdsToGetDoubleOffLineReward(3000, 30);
  g.Frames(1);
  // The view goes away before the advert pays (rebirth's zero claim does this).
  g.fc->GetOffLineReward(0, 0);
  g.Seconds(6);
  g.Settle();
  EXPECT_EQ(g.fc->coinNum >= 3000, true);
  // Exactly 30 shows that the zero claim neither cancelled the advert's payment nor added the
  // plain 10.
  EXPECT_EQ(g.fc->diamondNum, 30);
  EXPECT_NE(g.EventLog().find("click_adreward_times"), std::string::npos);
}

TEST(AdsFlow, ABuffRequestWithoutAnAdvertStillRemembersItsOffer) {
  RewardGame g([](test::TestGame& t) { t.engine.GetDevice().SetNetworkOverride(0); });
  g.Frames(2);
  g.BuffButton(1)->ClickBuffBtn();
  g.Frames(1);
  BuffDes* first = g.Offer();
  ASSERT_NE(first, nullptr);
  // Cleared first, so the id checked below can only have been set by the click on the offer.
  g.fc->buffDes = 0;
  first->ClickAdsBtn();
  g.Frames(1);
  EXPECT_EQ(g.fc->buffDes, first->GetNode().Id());
  EXPECT_EQ(g.TakeMessages(), (std::vector<std::string>{"No ads, please check the network"}));
}

}  // namespace
