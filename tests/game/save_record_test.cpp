// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "game/fight_control.h"
#include "platform/scene/engine.h"
#include "platform/store/memory_store.h"
#include "platform/device/settings.h"

namespace {

// The load alone: a controller on a bare node with an in-memory store.
struct Loader {
  platform::Engine engine;
  platform::MemoryStore store;
  FightControl* fc;
  // The default clock is 16 hours before the day change tested at the end and far past the
  // first-start cut-off of 1582819199, so a Loader built without a time cannot earn the eight
  // weapons by its clock.
  explicit Loader(double clock = 1766448000) {
    engine.store = &store;
    engine.GetDevice().SetFixedClock(clock);
    // Building the controller loads nothing by itself here: the tests first fill the store and set
    // fields, then call GetCustomData() themselves.
    fc = &engine.GetScene().CreateNode(engine.GetScene().Root(), "FightControl").AddBehaviour<FightControl>();
  }
};

TEST(SaveRecord, FreshDeviceGetsTheDefaults) {
  Loader l;
  l.fc->GetCustomData();
  FightControl& f = *l.fc;
  EXPECT_EQ(f.nowStage, 1);
  EXPECT_EQ(f.coinNum, 0);
  EXPECT_EQ(f.weaponNum, 1);
  EXPECT_EQ(f.weaponLv, std::vector<int32_t>(9, 0));
  EXPECT_EQ(f.weaponProperty, std::vector<std::string>(9, ""));
  EXPECT_EQ(f.settingMusic, 1);
  EXPECT_EQ(f.settingAutoFightBoss, 0);
  EXPECT_EQ(f.settingShowSkillEffect, 1);
  EXPECT_EQ(f.shopCanBuy, 1);
  EXPECT_EQ(f.shopDiamondLeftTime, 5);
  EXPECT_EQ(f.shopDiamondFreeAdsLeftTime, 100);
  EXPECT_EQ(f.goldenWeaponTimesMax, 3);
  EXPECT_FLOAT_EQ(f.buffcoinMul, 1);
  // The field keeps what was read before the load wrote the key, so a first start shows 0 here
  // while the store already holds 1 for the next start.
  EXPECT_EQ(f.isNotNew, 0);
  EXPECT_EQ(l.store.GetInt("isNotNew", 0), 1);  // written on every start, even the first
  // Nothing but "isNotNew" is written by a plain load.
  EXPECT_EQ(l.store.All().size(), 1u);
}

TEST(SaveRecord, SixtyFourBitValuesPreferTheTextKeyAndNeverWriteTheOldOne) {
  struct Case {
    const char* name;
    // 0 means the old key is not written at all.
    int32_t oldValue;
    const char* longText;  // nullptr: absent
    int64_t expected;
  };
  // Text counts only when the whole of it is a number: "12abc" gives the old 42, not 12.
  const Case cases[] = {
      {"only the old integer", 500, nullptr, 500},
      {"text wins over old", 7, "10000000000000", 10000000000000},
      {"text alone", 0, "9000000202358128640", 9000000202358128640},
      {"damaged text falls back to the default", 42, "12abc", 42},
      {"empty text falls back", 3, "", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Loader l;
    if (c.oldValue) {
      l.store.SetInt("coinNum", c.oldValue);
      l.store.SetInt("worldBossUpgradeLv", c.oldValue);
    }
    if (c.longText) {
      l.store.SetString("coinNumLong", c.longText);
      l.store.SetString("worldBossUpgradeLvLong", c.longText);
    }
    l.fc->GetCustomData();
    EXPECT_EQ(l.fc->coinNum, c.expected);
    EXPECT_EQ(l.fc->worldBossUpgradeLv, c.expected);
    // The -1 default tells an absent key from a stored one. In the second case the old key must
    // still read 7 although coinNum is now 10000000000000.
    EXPECT_EQ(l.store.GetInt("coinNum", -1), c.oldValue ? c.oldValue : -1);
  }
}

TEST(SaveRecord, FirstStartRuleUnlocksEightWeaponsOnlyForQualifyingDevices) {
  struct Case {
    const char* name;
    bool isTiShen;
    double clock;
    int32_t isNotNew;
    int32_t expectedWeapons;
  };
  // The cut-off is exclusive: 1582819199 qualifies and 1582819200, which is 16:00 UTC, does not.
  // Each other row breaks one condition and leaves the clock well before the cut-off.
  const Case cases[] = {
      {"qualifies at the cut-off", true, 1582819199, 0, 8},
      {"one second late", true, 1582819200, 0, 1},
      {"not a first start", true, 1500000000, 1, 1},
      {"layout flag off", false, 1500000000, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Loader l(c.clock);
    // Set before the load, because GetCustomData() applies the rule while it runs.
    l.fc->isTiShen = c.isTiShen;
    if (c.isNotNew) l.store.SetInt("isNotNew", c.isNotNew);
    l.fc->GetCustomData();
    EXPECT_EQ(l.fc->weaponNum, c.expectedWeapons);
    // The granted 8 is stored, while a weaponNum of 1 is just the default and leaves the key
    // absent.
    EXPECT_EQ(l.store.GetInt("weaponNum", -1), c.expectedWeapons == 8 ? 8 : -1);
  }
}

TEST(SaveRecord, RunningBuffsAndDiamondTotalsAreTakenUp) {
  Loader l;
  // A remaining time of 1 is enough for the buff to count as running and double the coins.
  l.store.SetInt("buffCoinLeftTime", 1);
  l.store.SetInt("buffHeroNumLeftTime", 30);
  l.store.SetString("costDiamondMax", "40");
  l.store.SetString("costDiamondRecord", "bad");
  l.store.SetInt("weaponLv[3]", 12);
  l.store.SetString("weaponProperty[3]", "013");
  l.fc->GetCustomData();
  EXPECT_FLOAT_EQ(l.fc->buffcoinMul, 2);
  EXPECT_TRUE(l.fc->isBuffHeroNumActive);
  EXPECT_FALSE(l.fc->isBuffHeroSpeedActive);
  EXPECT_DOUBLE_EQ(l.fc->costDiamondMax, 40);
  EXPECT_DOUBLE_EQ(l.fc->costDiamondRecord, 0);
  EXPECT_EQ(l.fc->weaponLv[3], 12);
  // Level 12 has two property lines: the missing one is added and stored.
  EXPECT_EQ(l.fc->weaponProperty[3].substr(0, 3), "013");
  // A property line takes three characters, so two lines make six. The content of the added line
  // is left open; its length and the untouched "013" in front are what is checked.
  EXPECT_EQ(l.fc->weaponProperty[3].size(), 6u);
  EXPECT_EQ(l.store.GetString("weaponProperty[3]", ""), l.fc->weaponProperty[3]);
}

TEST(DayNumber, ChangesJustAfterSixteenHundredUtc) {
  // 2026-12-23 16:00:00 UTC = 1766505600.
  EXPECT_EQ(FightControl::DayNumber(1766505600), FightControl::DayNumber(1766505600 - 3600));
  // Single precision blurs the boundary by a couple of minutes; ten minutes later it has moved on.
  EXPECT_EQ(FightControl::DayNumber(1766505600 + 600), FightControl::DayNumber(1766505600) + 1);
}

}  // namespace
