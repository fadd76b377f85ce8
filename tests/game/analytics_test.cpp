// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/fight_control.h"
#include "platform/scene/engine.h"
#include "platform/store/memory_store.h"
#include "platform/sdk/analytics_sdk.h"

namespace {

using Type = FightControl::CustomEventType;

// Keeps event names in the order they were sent, so a test can compare the whole sequence as well
// as its contents.
struct RecordingAnalytics : platform::sdk::AnalyticsSdk {
  std::vector<std::string> events;
  void Start(const std::string&, const std::string&) override {}
  void Event(const std::string& name) override { events.push_back(name); }
};

// The engine holds raw pointers to this object's own store and analytics, so a copy would still
// refer to the original's members. Both are wired before the FightControl node is created and
// GetCustomData runs.
struct Reporter {
  platform::Engine engine;
  platform::MemoryStore store;
  RecordingAnalytics analytics;
  FightControl* fc;
  Reporter() {
    engine.store = &store;
    engine.sdks.analytics = &analytics;
    fc = &engine.GetScene().CreateNode(engine.GetScene().Root(), "FightControl").AddBehaviour<FightControl>();
    fc->GetCustomData();
  }
  // Clearing first means the result holds only this call's events. Progress in fc and the store is
  // kept, so the calls within a test depend on their order.
  std::vector<std::string> Report(Type t, const std::string& num) {
    analytics.events.clear();
    fc->ReportCustomEvent(t, num);
    return analytics.events;
  }
};

using Names = std::vector<std::string>;

TEST(Analytics, StageMilestonesAreSentOnceInAscendingOrder) {
  Reporter r;
  EXPECT_EQ(r.Report(Type::UnlockStage, "2"), (Names{"unlock_lv1_number", "unlock_axe_number"}));
  EXPECT_EQ(r.Report(Type::UnlockStage, "12"), (Names{"unlock_lv5_number", "unlock_lv10_number"}));
  EXPECT_EQ(r.Report(Type::UnlockStage, "12"), Names{});
  // The max keeps the reported stage itself, while the record keeps the last threshold passed:
  // stage 12 leaves 12 and 10.
  EXPECT_EQ(r.store.GetInt("unlockStageMax", 0), 12);
  EXPECT_EQ(r.store.GetInt("unlockStageRecord", 0), 10);
  EXPECT_EQ(r.store.GetInt("unlockWeaponRecord", 0), 1);
}

TEST(Analytics, AJumpSendsEverythingPassedAndEqualThresholdsTogether) {
  Reporter r;
  Names got = r.Report(Type::UnlockStage, "350");
  // Indices 0 to 37 are the stage events and 38 to 46 the feature unlocks, so the two groups come
  // one after the other and are not merged by threshold.
  ASSERT_EQ(got.size(), 38u + 9u);
  EXPECT_EQ(got.front(), "unlock_lv1_number");
  EXPECT_EQ(got[37], "unlock_lv350_number");
  EXPECT_EQ(got[45], "unlock_boss_number");
  EXPECT_EQ(got[46], "unlock_revive_number");
  // Falling back (rebirth) lowers nothing and sends nothing.
  EXPECT_EQ(r.Report(Type::UnlockStage, "350"), Names{});
  EXPECT_EQ(r.Report(Type::UnlockStage, "200"), Names{});
  EXPECT_EQ(r.fc->unlockStageMax, 350);
}

TEST(Analytics, HeroCountDiamondsAndOfflineEvents) {
  Reporter r;
  EXPECT_EQ(r.Report(Type::UnlockHeroNum, "1"), Names{});
  EXPECT_EQ(r.Report(Type::UnlockHeroNum, "6"),
            (Names{"unlock_hero4_number", "unlock_hero5_number", "unlock_hero6_number"}));
  // A lower count sends nothing and leaves the stored max at 6.
  EXPECT_EQ(r.Report(Type::UnlockHeroNum, "1"), Names{});
  EXPECT_EQ(r.store.GetInt("unlockHeroNumMax", 0), 6);

  EXPECT_EQ(r.Report(Type::CostDiamond, "40"),
            (Names{"um_diamond_use10", "um_diamond_use20", "um_diamond_use30", "um_diamond_use40"}));
  EXPECT_EQ(r.store.GetString("costDiamondMax", ""), "40");
  EXPECT_EQ(r.store.GetString("costDiamondRecord", ""), "40");
  EXPECT_EQ(
      r.Report(Type::CostDiamond, "3500"),
      (Names{"um_diamond_use50", "um_diamond_use60", "um_diamond_use70", "um_diamond_use80", "um_diamond_use90",
             "um_diamond_use100", "um_diamond_use200", "um_diamond_use300", "um_diamond_use400", "um_diamond_use500",
             "um_diamond_use1000", "um_diamond_use1500", "um_diamond_use2000", "um_diamond_use3500"}));

  // The number is a running total, not an amount to add: after 40 and 3500 the max becomes 100000,
  // not 103540.
  r.Report(Type::CostDiamond, "100000");
  EXPECT_EQ(r.store.GetString("costDiamondMax", ""), "100000");  // digits, never "1e+05"
  EXPECT_EQ(r.store.GetString("costDiamondRecord", ""), "10000");

  // These results are dropped; the loop only brings the count to 9, so the next report crosses
  // just the threshold at 10.
  for (int i = 1; i <= 9; ++i) r.Report(Type::AdsGetDiamond, std::to_string(i));
  EXPECT_EQ(r.Report(Type::AdsGetDiamond, "10"), Names{"um_video_ad_watch10"});
  EXPECT_EQ(r.Report(Type::AdsGetDiamond, "11"), Names{});

  EXPECT_EQ(r.Report(Type::OffLineShow, "1"), Names{"offline_revenue_showtime"});
  EXPECT_EQ(r.Report(Type::GetOffLine, "1"), Names{"click_reward_times"});
  EXPECT_EQ(r.Report(Type::AdsGetOffLine, "1"), Names{"click_adreward_times"});
}

TEST(Analytics, MilestoneTablesHoldTheirThresholds) {
  FightControl fc;
  EXPECT_EQ(fc.recordStage[4], 20);
  EXPECT_EQ(fc.recordStage[5], 30);
  EXPECT_EQ(fc.recordStage[37], 350);
  // Index 17 matches the events above: four sent up to 40 and fourteen more up to 3500 make
  // eighteen.
  EXPECT_EQ(fc.recordCostDiamond[17], 3500);
  EXPECT_EQ(fc.recordAdsGetDiamond[23], 150);
}

}  // namespace
