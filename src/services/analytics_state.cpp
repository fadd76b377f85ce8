// SPDX-License-Identifier: MIT
#include "services/analytics_state.h"

#include <algorithm>
#include <cmath>

#include "platform/base/dump_field.h"
#include "platform/store/store_values.h"

// Sets up the fixed milestone tables, restores the stored counters and dumps them as JSON. The
// tables are built in the constructor and are neither stored nor dumped; the counters start at 0
// and get their values from Load. FightControl::ReportCustomEvent then compares the two and writes
// the counters back under the keys that Load reads. Load has to come before the first report: with
// the records still at 0, old milestones would be sent again and the stored values overwritten.
AnalyticsState::AnalyticsState() {
  // Stage milestones: 1, 5, 10, 15, 20, then every 10 from 30 to 350.
  recordStage = {1, 5, 10, 15, 20};
  // Continues at index 5, after the five values above. 30 to 350 in tens makes 33 entries, which
  // fills indexes 5 to 37 of the 38-element array exactly, so a change of range needs a change of
  // the size in the header.
  for (int i = 5, stage = 30; stage <= 350; ++i, stage += 10) recordStage[static_cast<size_t>(i)] = stage;
  // Runs parallel to recordWeaponStr: entry i there is the event sent for threshold i here, so
  // both must be edited together. 350 stands twice because two events belong to that stage.
  recordWeapon = {1, 50, 100, 150, 200, 250, 300, 350, 350};
  recordWeaponStr = {"unlock_axe_number",   "unlock_scepter_number", "unlock_stick_number",
                     "unlock_sward_number", "unlock_sickle_number",  "unlock_knife_number",
                     "unlock_hand_number",  "unlock_boss_number",    "unlock_revive_number"};
  // The tables must stay ascending and fill their arrays. A missing value would leave a 0 at the
  // end, and MilestonePass, which takes the last entry as the highest, would then return at once.
  recordHeroNum = {4, 5, 6, 7, 8, 9, 10};
  recordAdsGetDiamond = {1,  2,  3,  4,  5,  10, 15,  20,  25,  30,  35,  40,
                         45, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150};
  // Whole numbers that a double holds exactly, so their event names come out without a fraction.
  recordCostDiamond = {10,  20,   30,   40,   50,   60,   70,   80,   90,   100,  200,  300,  400,
                       500, 1000, 1500, 2000, 3500, 4000, 5000, 6000, 7000, 8000, 9000, 10000};
}

// Reads the counters only; the tables from the constructor stay as they are.
void AnalyticsState::Load(platform::KeyValueStore& s) {
  using platform::LoadCount;
  using platform::LoadTotal;
  unlockStageMax = LoadCount(s, kUnlockStageMax);
  unlockStageRecord = LoadCount(s, kUnlockStageRecord);
  unlockWeaponRecord = LoadCount(s, kUnlockWeaponRecord);
  unlockHeroNumMax = LoadCount(s, kUnlockHeroNumMax);
  unlockHeroNumRecord = LoadCount(s, kUnlockHeroNumRecord);
  adsGetDiamondMax = LoadCount(s, kAdsGetDiamondMax);
  adsGetDiamondRecord = LoadCount(s, kAdsGetDiamondRecord);
  // These two are saved as decimal text, unlike the int counters above, and so go through a
  // different loader.
  costDiamondMax = LoadTotal(s, kCostDiamondMax);
  costDiamondRecord = LoadTotal(s, kCostDiamondRecord);
}

// Covers the nine stored counters. A counter added to the struct needs a line here as well as in
// Load.
void AnalyticsState::Dump(nlohmann::json& out) const {
  DUMP_FIELD(out, unlockStageMax);
  DUMP_FIELD(out, unlockStageRecord);
  DUMP_FIELD(out, unlockWeaponRecord);
  DUMP_FIELD(out, unlockHeroNumMax);
  DUMP_FIELD(out, unlockHeroNumRecord);
  DUMP_FIELD(out, adsGetDiamondMax);
  DUMP_FIELD(out, adsGetDiamondRecord);
  DUMP_FIELD(out, costDiamondMax);
  DUMP_FIELD(out, costDiamondRecord);
}
