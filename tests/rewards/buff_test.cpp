// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "reward_fixture.h"

namespace {

using reward_test::RewardGame;

TEST(BuffText, MinutesWithoutLeadingZeroAndTwoDigitSeconds) {
  struct Case {
    int32_t seconds;
    const char* text;
  };
  // Minutes are the whole part and seconds the remainder: 545 is 9 x 60 + 5, giving 9:05, while 59
  // keeps a single zero for the minutes.
  for (Case c : {Case{900, "15:00"}, Case{545, "9:05"}, Case{65, "1:05"}, Case{59, "0:59"}, Case{610, "10:10"}})
    EXPECT_EQ(Buff::TimeText(c.seconds), c.text);
}

TEST(Buff, AStartedBuffRunsFifteenMinutesSavingEverySecondAndEndsWithTheSquadRebuilt) {
  RewardGame g;
  g.Frames(2);
  EXPECT_EQ(g.Text("Buff1/unlockText"), "Activate");
  EXPECT_FALSE(g.SelfActive("Buff1/timeText"));
  g.fc->OpenBuff(1);  // no offer view: the countdown still starts
  g.Frames(1);
  EXPECT_TRUE(g.fc->isBuffHeroNumActive);
  EXPECT_EQ(g.fc->heroNum, 6);
  EXPECT_EQ(g.BuffButton(1)->leftTime, 900);
  EXPECT_EQ(g.store.GetInt("buffHeroNumLeftTime", 0), 900);
  EXPECT_EQ(g.Text("Buff1/timeText"), "15:00");
  // 65 ticks take 900 down to 835, shown as 13:55. The extra 0.2 s carries the clock past the 65th
  // tick, since a tick needs more than one second gathered.
  g.Seconds(65.2);
  EXPECT_EQ(g.BuffButton(1)->leftTime, 835);
  EXPECT_EQ(g.store.GetInt("buffHeroNumLeftTime", 0), 835);
  EXPECT_EQ(g.Text("Buff1/timeText"), "13:55");

  // A running buff's button opens nothing.
  g.BuffButton(1)->ClickBuffBtn();
  g.Frames(1);
  EXPECT_EQ(g.Offer(), nullptr);

  // 835 seconds are left, so 836 gives the last tick a second of slack.
  g.Seconds(836);
  EXPECT_EQ(g.BuffButton(1)->leftTime, 0);
  EXPECT_FALSE(g.fc->isBuffHeroNumActive);
  EXPECT_EQ(g.fc->heroNum, 1);
  EXPECT_EQ(g.Find("heroArea")->FindAllWithTag("Hero").size(), 1u);
  EXPECT_TRUE(g.SelfActive("Buff1/unlockText"));
}

TEST(Buff, ALongFrameIsMadeUpOneSecondAFrame) {
  RewardGame g;
  g.Frames(2);
  g.fc->OpenBuff(3);
  g.Frames(1);
  // One frame takes off at most one second and carries the rest. The 3.5 s frame gives 899 with
  // about 2.5 s over, and the next two short frames use up two more, giving 897.
  g.Frames(1, 3.5f);
  EXPECT_EQ(g.BuffButton(3)->leftTime, 899);
  g.Frames(2);
  EXPECT_EQ(g.BuffButton(3)->leftTime, 897);
  g.Frames(1);
  EXPECT_EQ(g.BuffButton(3)->leftTime, 897);  // 0.5 s of the long frame carried, not yet above 1
}

TEST(Buff, SavedTimesAndTheirEffectsComeBackAtStart) {
  struct Case {
    int32_t stored;
    int32_t shown;
    bool active;
  };
  // A stored time is held within 0 to 900 when it is read: -5 counts as no buff, and 5000 comes
  // back as a full 900.
  for (Case c : {Case{600, 600, true}, Case{0, 0, false}, Case{-5, 0, false}, Case{5000, 900, true}}) {
    SCOPED_TRACE(c.stored);
    RewardGame g([&](test::TestGame& t) {
      // Written to the store in the set-up callback, because the buffs are restored while the game
      // starts.
      t.store.SetInt("buffCoinLeftTime", c.stored);
      t.store.SetInt("buffHeroSpeedLeftTime", c.stored);
    });
    g.Frames(2);
    EXPECT_EQ(g.BuffButton(3)->leftTime, c.shown);
    EXPECT_FLOAT_EQ(g.fc->buffcoinMul, c.active ? 2.0f : 1.0f);
    EXPECT_EQ(g.fc->isBuffHeroSpeedActive, c.active);
    // The speed buff adds half: 1000 x 1.5 is 1500.
    EXPECT_FLOAT_EQ(g.fc->heroSpd, c.active ? 1500.0f : 1000.0f);
    if (c.active) {
      EXPECT_EQ(g.Text("Buff3/timeText"), Buff::TimeText(c.shown));
    }
  }
}

TEST(Buff, TheOfferPaysThroughTheAdvertAndClosesItself) {
  RewardGame g;
  g.Seconds(1);
  g.fc->freeAdsNeedTimes = 5;
  g.BuffButton(2)->ClickBuffBtn();
  g.Frames(1);
  ASSERT_NE(g.Offer(), nullptr);
  EXPECT_EQ(g.Text("BuffDes/Panel/titleText"), "Hero Speed +50%");
  g.Click("BuffDes/Panel/adsButton");
  g.Seconds(6);
  EXPECT_EQ(g.Offer(), nullptr);
  EXPECT_TRUE(g.fc->isBuffHeroSpeedActive);
  // The advert runs 5 s and pays shortly after, so less than one second of the countdown has
  // passed by now and it still reads 900.
  EXPECT_EQ(g.BuffButton(2)->leftTime, 900);
}

}  // namespace
