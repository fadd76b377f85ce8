// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/store/memory_store.h"
#include "progression/offline_reward.h"
#include "progression/rebirth.h"
#include "progression/statistics.h"
#include "progression/statistics_state.h"
#include "rewards/reward_fixture.h"
#include "support/test_game.h"

namespace {

using progression::StageDay;

constexpr double kClock = 1766448000;  // 2025-12-23 00:00 UTC

// The store of a TestGame, counting the writes of each key.
class CountingStore final : public platform::KeyValueStore {
 public:
  explicit CountingStore(platform::KeyValueStore& inner) : inner_(inner) {}
  int32_t GetInt(std::string_view key, int32_t d) override { return inner_.GetInt(key, d); }
  std::string GetString(std::string_view key, std::string_view d) override { return inner_.GetString(key, d); }
  void SetInt(std::string_view key, int32_t v) override {
    ++writes[std::string(key)];
    inner_.SetInt(key, v);
  }
  void SetString(std::string_view key, std::string_view v) override {
    ++writes[std::string(key)];
    inner_.SetString(key, v);
  }
  std::vector<Entry> All() override { return inner_.All(); }
  void Begin() override { inner_.Begin(); }
  void Commit() override { inner_.Commit(); }
  std::map<std::string, int> writes;

 private:
  platform::KeyValueStore& inner_;
};

// Made before the game, so the game can be given it as its store.
struct CountingHolder {
  std::unique_ptr<CountingStore> counting;
};

// A stage-1 game whose writes are counted.
struct CountedGame : CountingHolder, test::TestGame {
  CountedGame()
      : test::TestGame([this](test::TestGame& t) {
          counting = std::make_unique<CountingStore>(t.store);
          t.engine.store = counting.get();
        }) {}
};

TEST(Statistics, AScriptedGameCountsKillsCoinsDiamondsAndTheBoss) {
  test::TestGame g(nullptr, kClock);
  g.Seconds(20);  // waves cleared: the boss may be challenged
  ASSERT_EQ(g.fc->canFightBoss, 1);
  g.Click("normalButCanFightBossButton");
  g.Seconds(15);
  ASSERT_EQ(g.fc->nowStage, 2) << "the stage-1 boss falls well within its time";
  g.fc->OnApplicationQuit();  // pays what is still flying, then writes the batch

  EXPECT_EQ(g.fc->statBossesBeaten, 1);
  EXPECT_EQ(g.store.GetInt("statBossesBeaten", 0), 1);
  EXPECT_EQ(g.fc->statHighestStage, 2);
  EXPECT_EQ(g.store.GetInt("statHighestStage", 0), 2);
  // At least a wave of five and the boss; every kill is in the save after the close.
  EXPECT_GE(g.fc->statMonstersKilled, 6);
  EXPECT_EQ(g.store.GetInt("statMonstersKilled", 0), g.fc->statMonstersKilled);
  // Nothing was spent, so everything earned is what the counters hold.
  ASSERT_GT(g.fc->coinNum, 0);
  EXPECT_EQ(g.fc->statCoinsEarned, static_cast<double>(g.fc->coinNum));
  EXPECT_EQ(g.store.GetString("statCoinsEarned", ""), std::to_string(g.fc->coinNum));
  EXPECT_EQ(g.fc->statDiamondsEarned, g.fc->diamondNum);
  EXPECT_GE(g.fc->statDiamondsEarned, 3) << "the boss drops three";
  EXPECT_NEAR(g.fc->statTimePlayed, 35.0, 0.1);
  EXPECT_EQ(g.store.GetInt("statTimePlayed", 0), 35);
  const std::string today = std::to_string(progression::LocalDay(static_cast<int32_t>(kClock)));
  EXPECT_EQ(g.store.GetString("statStageHistory", ""), today + ":2");

  // Spending counts as spent, and earns nothing.
  const int64_t earned = g.fc->statDiamondsEarned;
  g.fc->UpdateDiamondNum(100);
  g.fc->ClickHeroLvUpButton();  // 40 diamonds
  EXPECT_EQ(g.fc->heroAddLevel, 1);
  EXPECT_EQ(g.store.GetString("statDiamondsSpent", ""), "40");
  EXPECT_EQ(g.store.GetString("statDiamondsEarned", ""), std::to_string(earned + 100));
}

TEST(Statistics, TheBatchIsWrittenAtMostOnceASecondAndWhollyOnPauseAndClose) {
  CountedGame g;
  g.Seconds(10);
  const auto& writes = g.counting->writes;
  // 600 frames, with kills and coins nearly every second of them.
  for (const char* key : {"statTimePlayed", "statMonstersKilled", "statCoinsEarned"}) {
    SCOPED_TRACE(key);
    ASSERT_GT(writes.count(key), 0u);
    EXPECT_LE(writes.at(key), 10);
  }
  EXPECT_GE(writes.at("statTimePlayed"), 9);

  // Coins credited now are not yet in the save; a pause writes them, a second pause writes nothing new.
  g.fc->UpdateCoinNum(12345);
  EXPECT_NE(g.store.GetString("statCoinsEarned", ""), std::to_string(static_cast<int64_t>(g.fc->statCoinsEarned)));
  g.engine.SetApplicationPaused(true);
  EXPECT_EQ(g.store.GetString("statCoinsEarned", ""), std::to_string(static_cast<int64_t>(g.fc->statCoinsEarned)));
  EXPECT_EQ(g.store.GetInt("statMonstersKilled", -1), g.fc->statMonstersKilled);
  const int before = writes.at("statCoinsEarned");
  g.engine.SetApplicationPaused(false);
  g.engine.SetApplicationPaused(true);
  EXPECT_EQ(writes.at("statCoinsEarned"), before);
}

TEST(Statistics, AdvertsRebirthsAndOfflinePayoutsAreCounted) {
  {
    reward_test::RewardGame g;
    g.Seconds(1);
    ASSERT_TRUE(g.fc->AdsisReady());
    g.fc->freeAdsNeedTimes = 1;
    g.fc->ClickAdsToGetDiamond();
    g.Seconds(6);
    EXPECT_EQ(g.store.GetInt("statAdvertsWatched", 0), 1);
    // The next claim is a thanks letter: it pays without an advert, and is not one.
    g.Seconds(60);
    g.fc->ClickAdsToGetDiamond();
    g.Frames(1);
    ASSERT_NE(g.Letter(), nullptr);
    g.Click("Thanks/Panel/getButton");
    g.Settle();
    EXPECT_EQ(g.fc->statAdvertsWatched, 1);
  }
  {
    test::TestGame g([](test::TestGame& t) {
      t.store.SetInt("nowStage", 1234);
      t.store.SetInt("offLinePastTimeSave", 5400);
    });
    g.Frames(2);
    // Rebirth closes an offer with a zero claim: that pays no time.
    g.fc->ShowOffLineView(1000, 10);
    g.fc->OpenRebirthView();
    g.Frames(1);
    g.Find("WeaponPropertyViewArea")->GetBehaviourInChildren<Rebirth>()->ClickRebirthBtn();
    g.Find("WeaponPropertyViewArea")->GetBehaviourInChildren<Rebirth>()->ClickRebirthConfirmBtn();
    g.Frames(1);
    EXPECT_EQ(g.store.GetInt("statRebirths", 0), 1);
    EXPECT_EQ(g.fc->statHighestStage, 1234) << "the stage falls to 350, the record stays";
    EXPECT_EQ(g.fc->statOfflineTimePaid, 0);
    // A claimed offer pays its time.
    g.fc->offLinePastTimeSave = 5400;
    g.fc->ShowOffLineView(1000, 10);
    g.Frames(1);
    g.Click("offLineButton");
    EXPECT_EQ(g.store.GetInt("statOfflineTimePaid", 0), 5400);
  }
}

TEST(Statistics, DamagedCountersReadAsZeroAndAreNeverNegative) {
  test::TestGame g([](test::TestGame& t) {
    t.store.SetInt("statBossesBeaten", -7);
    t.store.SetString("statCoinsEarned", "lots");
    t.store.SetString("statDiamondsSpent", "-50");
    t.store.SetString("statStageHistory", "20251223:5,garbage");
    t.store.SetInt("nowStage", 40);
  });
  g.Frames(1);
  EXPECT_EQ(g.fc->statBossesBeaten, 0);
  EXPECT_EQ(g.fc->statCoinsEarned, 0);
  EXPECT_EQ(g.fc->statDiamondsSpent, 0);
  // The damaged history is replaced by today's entry alone.
  const std::string today = std::to_string(progression::LocalDay(static_cast<int32_t>(kClock)));
  EXPECT_EQ(g.store.GetString("statStageHistory", ""), today + ":40");
  EXPECT_EQ(g.fc->statHighestStage, 40) << "a save from before the statistics starts at its stage";
}

TEST(StageHistory, DamagedValuesReadAsNoHistory) {
  const char* damaged[] = {
      "x",
      "2025122:5",    // seven digits
      "202512233:5",  // nine
      "20251301:5",   // month 13
      "20250229:5",   // no 29 February in 2025
      "20251220:0",   // stages start at 1
      "20251220:-5",
      "20251220:+5",
      "20251220:",
      "20251220",
      "20251220:5,",
      ",20251220:5",
      "20251220:5,,20251221:6",
      "20251221:5,20251220:6",  // days out of order
      "20251220:5,20251220:6",  // a day twice
      "20251220:99999999999",   // beyond 32 bits
      "20251220:5;20251221:6",
      " 20251220:5",
      "20251220:5 ",
      "2025-12-20:5",
  };
  for (const char* text : damaged) EXPECT_TRUE(progression::ParseStageHistory(text).empty()) << text;

  EXPECT_TRUE(progression::ParseStageHistory("").empty());
  const std::vector<StageDay> two = progression::ParseStageHistory("20240229:350,20261221:420");
  EXPECT_EQ(two, (std::vector<StageDay>{{20240229, 350}, {20261221, 420}}));
  EXPECT_EQ(progression::StageHistoryText(two), "20240229:350,20261221:420");
  // Of a longer history the last 30 days are kept.
  std::string forty;
  for (int d = 1; d <= 31; ++d) forty += std::to_string(20251200 + d) + ":" + std::to_string(d) + ",";
  for (int d = 1; d <= 9; ++d)
    forty += std::to_string(20260100 + d) + ":" + std::to_string(100 + d) + (d < 9 ? "," : "");
  const std::vector<StageDay> kept = progression::ParseStageHistory(forty);
  ASSERT_EQ(kept.size(), 30u);
  EXPECT_EQ(kept.front(), (StageDay{20251211, 11}));
  EXPECT_EQ(kept.back(), (StageDay{20260109, 109}));
}

TEST(StageHistory, ADayKeepsItsHighestStageAndOldDaysGo) {
  std::vector<StageDay> h;
  EXPECT_TRUE(progression::RecordStageOfDay(h, 20251220, 350));
  EXPECT_FALSE(progression::RecordStageOfDay(h, 20251220, 300)) << "a rebirth does not lower the day's best";
  EXPECT_TRUE(progression::RecordStageOfDay(h, 20251220, 420));
  EXPECT_TRUE(progression::RecordStageOfDay(h, 20251222, 500));
  EXPECT_EQ(progression::StageHistoryText(h), "20251220:420,20251222:500");
  EXPECT_FALSE(progression::RecordStageOfDay(h, 20251332, 600)) << "no such day";
  EXPECT_FALSE(progression::RecordStageOfDay(h, 0, 600));
  // 18 January is 29 days after 20 December: both stay. The 19th is 30 days after: the 20th goes.
  EXPECT_TRUE(progression::RecordStageOfDay(h, 20260118, 10));
  EXPECT_EQ(h.front().day, 20251220);
  EXPECT_TRUE(progression::RecordStageOfDay(h, 20260119, 10));
  EXPECT_EQ(progression::StageHistoryText(h), "20251222:500,20260118:10,20260119:10");
}

TEST(StageHistory, DaysAreTheDevicesLocalCalendarDays) {
  const char* saved = std::getenv("TZ");
  const std::string restore = saved ? saved : "";
  struct Case {
    const char* tz;
    int32_t t;
    int32_t day;
  };
  const int32_t midnightUtc = static_cast<int32_t>(kClock);
  for (const Case& c : {Case{"UTC0", midnightUtc, 20251223}, Case{"UTC0", midnightUtc - 1, 20251222},
                        Case{"EST5", midnightUtc, 20251222}, Case{"JST-9", midnightUtc - 1, 20251223},
                        Case{"UTC0", 951782400, 20000229}}) {
    ::setenv("TZ", c.tz, 1);
    ::tzset();
    EXPECT_EQ(progression::LocalDay(c.t), c.day) << c.tz << " " << c.t;
  }
  if (saved)
    ::setenv("TZ", restore.c_str(), 1);
  else
    ::unsetenv("TZ");
  ::tzset();
}

TEST(StatisticsView, ListsEveryCounterAndABarADayScaledToTheBest) {
  test::TestGame g([](test::TestGame& t) {
    t.store.SetInt("statTimePlayed", 3 * 3600 + 5 * 60 + 59);
    t.store.SetString("statCoinsEarned", "1234567");
    t.store.SetString("statStageHistory", "20251210:100,20251211:400,20251212:200");
    t.store.SetInt("nowStage", 50);
  });
  g.Frames(2);
  g.Click("settingTabButton");
  g.Click("statisticsButton");
  g.Frames(1);
  platform::Node* view = g.Find("Statistics");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Find("StatRow0/nameText")->text->content, "Time played");
  EXPECT_EQ(view->Find("StatRow0/valueText")->text->content, "3 h 5 min");
  EXPECT_EQ(view->Find("StatRow4/valueText")->text->content, "1.23M");
  EXPECT_EQ(view->Find("StatRow9/valueText")->text->content, "0 h 0 min");
  for (int i = 0; i < screen::kStatisticsRows; ++i) {
    const std::string row = "StatRow" + std::to_string(i);
    EXPECT_FALSE(view->Find(row + "/nameText")->text->content.empty()) << row;
    EXPECT_FALSE(view->Find(row + "/valueText")->text->content.empty()) << row;
  }
  // Three days from before and today's (stage 50): four bars, the 400 day full height.
  auto bar = [&](int i) { return view->Find("StageChart/Bar" + std::to_string(i)); };
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(bar(i)->active) << i;
  EXPECT_FALSE(bar(4)->active);
  EXPECT_FLOAT_EQ(bar(1)->size.x, 260);  // bars lie turned upright: their length is x
  EXPECT_FLOAT_EQ(bar(0)->size.x, 65);
  EXPECT_FLOAT_EQ(bar(3)->size.x, 32.5f);
  EXPECT_LT(bar(0)->WorldPosition().x, bar(1)->WorldPosition().x) << "oldest on the left";
  EXPECT_EQ(view->Find("chartBestText")->text->content, "Best day: level 400");
  EXPECT_EQ(view->Find("chartFirstDayText")->text->content, "12-10");
  g.Click("Statistics/Panel/closeButton");
  EXPECT_EQ(g.Find("Statistics"), nullptr);
}

}  // namespace
