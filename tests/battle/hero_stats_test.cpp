// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "battle_fixture.h"
#include "platform/store/store.h"
#include "weapons/property_effects.h"

namespace {

using ::HeroStats;

// Every stat field by name, so a case can check that nothing but its own field moved.
std::vector<std::pair<std::string, double>> Fields(const HeroStats& s) {
  return {{"heroNum", s.heroNum},
          {"heroAtk", s.heroAtk},
          {"heroAtkMul", s.heroAtkMul},
          {"heroSpd", s.heroSpd},
          {"skillRoundProb", s.skillRoundProb},
          {"skillRoundHurtMultiple", s.skillRoundHurtMultiple},
          {"skillRoundRangeMultiple", s.skillRoundRangeMultiple},
          {"skillRowColProb", s.skillRowColProb},
          {"skillRowColHurtMultiple", s.skillRowColHurtMultiple},
          {"skillRowColRangeMultiple", s.skillRowColRangeMultiple},
          {"skillRowProb", s.skillRowProb},
          {"skillRowHurtMultiple", s.skillRowHurtMultiple},
          {"skillRowNum", s.skillRowNum},
          {"skillColProb", s.skillColProb},
          {"skillColHurtMultiple", s.skillColHurtMultiple},
          {"skillColNum", s.skillColNum},
          {"skillXRowColProb", s.skillXRowColProb},
          {"skillXRowColHurtMultiple", s.skillXRowColHurtMultiple},
          {"skillXRowColRangeMultiple", s.skillXRowColRangeMultiple}};
}

struct GroupCase {
  const char* group;  // one three-character group
  const char* field;  // the field it changes, or "" for none
  double value;       // that field's value afterwards
  float atkMul;       // the attack multiplier afterwards
};

// Applied on a fresh squad, by a weapon with base attack 20 and the base speed 1000.
const GroupCase kGroupCases[] = {
    {"011", "heroAtk", 2, 1},  // ceil(1.2)
    {"012", "heroAtk", 3, 1},  // ceil(2.4)
    {"013", "heroAtk", 4, 1},  // 20 x 0.2f is exactly 4 in single precision (5 in double)
    {"021", "heroSpd", 1030, 1},
    {"022", "heroSpd", 1060, 1},
    {"023", "heroSpd", 1100, 1},
    {"031", "", 0, 1},
    {"032", "", 0, 1},
    {"033", "heroNum", 2, 1},
    {"034", "heroNum", 2, 1.1f},
    {"111", "skillRoundProb", 0.02f, 1},
    {"113", "skillRoundProb", 0.06f, 1},
    {"122", "skillRoundHurtMultiple", 5, 1},
    {"133", "skillRoundRangeMultiple", 1.0f + 0.3f, 1},
    {"212", "skillRowColProb", 0.04f, 1},
    {"223", "skillRowColHurtMultiple", 6, 1},
    {"231", "skillRowColRangeMultiple", 1.0f + 0.1f, 1},
    {"313", "skillRowProb", 0.06f, 1},
    {"321", "skillRowHurtMultiple", 4, 1},
    {"332", "skillRowNum", 5, 1},
    {"411", "skillColProb", 0.02f, 1},
    {"423", "skillColHurtMultiple", 6, 1},
    {"433", "skillColNum", 6, 1},
    {"512", "skillXRowColProb", 0.04f, 1},
    {"521", "skillXRowColHurtMultiple", 4, 1},
    {"532", "skillXRowColRangeMultiple", 1.0f + 0.2f, 1},
    // Grades 4 to 9: the grade-3 strength plus final damage.
    {"015", "heroAtk", 4, 1.2f},
    {"126", "skillRoundHurtMultiple", 6, 1.4f},
    {"437", "skillColNum", 6, 1.6f},
    {"518", "skillXRowColProb", 0.06f, 1.8f},
    {"019", "heroAtk", 4, 2.0f},
    // Outside the table: no effect at all, final damage included.
    {"009", "", 0, 1},
    {"049", "", 0, 1},
    {"149", "", 0, 1},
    {"549", "", 0, 1},
    {"619", "", 0, 1},
    {"110", "", 0, 1},
    {"1x9", "", 0, 1},
};

TEST(HeroStatsProperty, EachCodeAndGradeChangesOnlyItsField) {
  const auto before = Fields(HeroStats{});
  for (const GroupCase& c : kGroupCases) {
    SCOPED_TRACE(c.group);
    auto groups = weapons::ActivePropertyGroups(c.group, 5);
    ASSERT_EQ(groups.size(), 1u);
    HeroStats s;
    weapons::ApplyPropertyGroup(s, groups[0], 20, 1000);
    EXPECT_EQ(s.heroAtkMul, c.atkMul);
    const auto after = Fields(s);
    for (size_t i = 0; i < after.size(); ++i) {
      if (after[i].first == "heroAtkMul") continue;
      const double want = after[i].first == c.field ? c.value : before[i].second;
      EXPECT_EQ(after[i].second, want) << after[i].first;
    }
  }
}

TEST(HeroStatsProperty, RebirthTableJoinsAtEveryStep) {
  const std::pair<int32_t, int32_t> cases[] = {{0, 0},      {1, 5},      {20, 100},   {21, 110},   {40, 300},
                                               {41, 320},   {60, 700},   {61, 730},   {80, 1300},  {81, 1340},
                                               {100, 2100}, {101, 2150}, {120, 3100}, {121, 3100}, {5000, 3100}};
  for (auto [lv, per] : cases) EXPECT_EQ(weapons::RebirthWeaponFinalHurtPer(lv), per) << "lv " << lv;
}

class HeroStatsTest : public battle_test::BattleFixture {
 protected:
  // Only weapon 0 unlocked, at `level`, with `property`.
  void OneWeapon(int32_t level, std::string property) {
    fc->weaponNum = 1;
    fc->weaponLv = {level};
    fc->weaponProperty = {std::move(property)};
  }
};

TEST_F(HeroStatsTest, NewGameGivesAttack32AndCombatPower37) {
  OneWeapon(0, "");
  fc->InitHeroProperty();
  EXPECT_EQ(fc->heroAtk, 32);
  EXPECT_EQ(fc->heroAtkMul, 1);
  EXPECT_EQ(fc->heroNum, 1);
  EXPECT_EQ(fc->heroSpd, 1000);
  EXPECT_EQ(fc->skillRoundProb, 0.06f);
  EXPECT_EQ(fc->skillRoundHurtMultiple, 3);
  EXPECT_EQ(fc->skillRowColProb, 0);
  EXPECT_EQ(fc->skillXRowColProb, 0);
  EXPECT_EQ(fc->skillRowNum, 3);
  // 32 x 1.18 with the skill factor in single precision.
  EXPECT_EQ(fc->GetPowerPoint(), 37.759998321533203);
  EXPECT_EQ(TextOf(fc->powerPointText), "Player'CE\n<color=#FFED54>37</color>");
}

TEST_F(HeroStatsTest, WorkedExampleLevel10With013And121) {
  OneWeapon(10, "013121");
  fc->InitHeroProperty();
  EXPECT_EQ(fc->heroAtk, 768);
  EXPECT_EQ(fc->skillRoundHurtMultiple, 4);
  EXPECT_EQ(fc->GetPowerPoint(), 952.32000732421875);
  EXPECT_EQ(TextOf(fc->powerPointText), "Player'CE\n<color=#FFED54>952</color>");
}

TEST_F(HeroStatsTest, PropertiesCountOnePerFiveLevels) {
  struct Case {
    int32_t level;
    const char* property;
    double atk;
  };
  const Case cases[] = {
      {4, "013", 8 * 32},            // a level-4 weapon has no active property
      {5, "013", (10 + 2) * 32},     // ceil(10 x 0.2)
      {9, "013013", (18 + 4) * 32},  // the second group waits for level 10
      {10, "013013", (20 + 4 + 4) * 32},
      {10, "01301", (20 + 4) * 32},  // a trailing incomplete group never counts
      {50, "013", (100 + 20) * 32},  // levels beyond the string add nothing
  };
  for (const Case& c : cases) {
    OneWeapon(c.level, c.property);
    fc->InitHeroProperty();
    EXPECT_EQ(fc->heroAtk, c.atk) << c.level << " " << c.property;
  }
}

TEST_F(HeroStatsTest, OnlyTheSixRealWeaponsCount) {
  fc->weaponNum = 9;
  fc->weaponLv = {1, 1, 1, 1, 1, 1, 100, 100, 100};
  // The feature slots would add heroes if they counted.
  fc->weaponProperty = {"", "", "", "", "", "", "033033033033", "033033033033", "033033033033"};
  fc->InitHeroProperty();
  EXPECT_EQ(fc->heroAtk, (2 + 4 + 8 + 16 + 32 + 64) * 32);
  EXPECT_EQ(fc->heroNum, 1);
  for (float p : {fc->skillRoundProb, fc->skillRowColProb, fc->skillRowProb, fc->skillColProb, fc->skillXRowColProb})
    EXPECT_EQ(p, 0.06f);

  fc->weaponNum = 6;
  fc->weaponLv = std::vector<int32_t>(6, 0);
  fc->weaponProperty = std::vector<std::string>(6, "");
  fc->InitHeroProperty();
  EXPECT_EQ(fc->heroAtk, (1 + 2 + 4 + 8 + 16 + 32) * 32);  // unlocked at level 0 still counts
}

TEST_F(HeroStatsTest, RebirthSkillAndWorldBossMultiplyTheAttack) {
  OneWeapon(0, "");
  const std::pair<int32_t, float> rebirth[] = {{0, 1}, {1, 1.05f}, {20, 2}, {40, 4}, {120, 32}, {300, 32}};
  for (auto [lv, mul] : rebirth) {
    store.SetInt("rebirthSkillLvAboutWeapon", lv);
    fc->InitHeroProperty();
    EXPECT_EQ(fc->rebirthSkillLvAboutWeapon, lv);
    EXPECT_EQ(fc->heroAtkMul, mul) << lv;
    EXPECT_EQ(fc->heroAtk, 32.0 * static_cast<double>(mul)) << lv;
  }
  store.SetInt("rebirthSkillLvAboutWeapon", 0);
  fc->worldBossUpgradeLv = 3;
  fc->InitHeroProperty();
  EXPECT_DOUBLE_EQ(fc->heroAtk, 41.6);

  // A grade-9 property doubles the attack of a squad with no other bonus.
  fc->worldBossUpgradeLv = 0;
  OneWeapon(5, "119");
  fc->InitHeroProperty();
  EXPECT_EQ(fc->heroAtkMul, 2);
  EXPECT_EQ(fc->heroAtk, 10 * 2 * 32);
}

TEST_F(HeroStatsTest, BuffsComeAfterEveryOtherSourceAndTheCountIsReported) {
  OneWeapon(10, "023033");
  fc->heroAddLevel = 2;
  fc->InitHeroProperty();
  EXPECT_EQ(fc->heroNum, 4);
  EXPECT_EQ(fc->heroSpd, 1100);

  fc->isBuffHeroNumActive = true;
  fc->isBuffHeroSpeedActive = true;
  fc->InitHeroProperty();
  EXPECT_EQ(fc->heroNum, 9);
  EXPECT_EQ(fc->heroSpd, 1600);
  EXPECT_EQ(store.GetInt("unlockHeroNumMax", 0), 9);

  // Recomputing from scratch: nothing carries over once the buffs end.
  fc->isBuffHeroNumActive = false;
  fc->isBuffHeroSpeedActive = false;
  fc->InitHeroProperty();
  EXPECT_EQ(fc->heroNum, 4);
  EXPECT_EQ(fc->heroSpd, 1100);
}

TEST_F(HeroStatsTest, BeamCountsWidenTheSkillFactor) {
  fc->heroAtk = 100;
  fc->heroNum = 2;
  fc->heroSpd = 1500;
  for (float* p :
       {&fc->skillRoundProb, &fc->skillRowColProb, &fc->skillRowProb, &fc->skillColProb, &fc->skillXRowColProb})
    *p = 0.06f;
  for (float* m : {&fc->skillRoundHurtMultiple, &fc->skillRowColHurtMultiple, &fc->skillRowHurtMultiple,
                   &fc->skillColHurtMultiple, &fc->skillXRowColHurtMultiple})
    *m = 3;
  fc->skillRowNum = 3;
  fc->skillColNum = 4;
  // (3 - 1) x 300 / 560 + 1 and (4 - 1) x 300 / 560 + 1 as fractions, not whole numbers.
  EXPECT_EQ(fc->GetPowerPoint(), 822.64280319213867);
}

}  // namespace
