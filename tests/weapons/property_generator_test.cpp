// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "platform/base/random.h"
#include "ui/language.h"
#include "weapons/property_generator.h"
#include "weapons/property_lines.h"
#include "weapons/weapon_catalogue.h"

namespace {

// The costs are squares of 50 * id + level + 1: weapon 2 at level 10 gives 111² = 12321, weapon 5
// at level 0 gives 251² = 63001. With INT32_MAX as the level that sum no longer fits 32 bits, and
// its square is near 2^62, hence the bound of 2^60 at the end.
TEST(WeaponUpgradeCost, TellingValues) {
  struct Case {
    int32_t id, level;
    int64_t cost;
  };
  const Case cases[] = {
      {0, 0, 1},          {0, 1, 4},     {0, 4, 25},     {0, 49, 2500},          {1, 0, 2601},
      {2, 10, 12321},     {5, 0, 63001}, {5, 50, 90601}, {5, 1581, 1832 * 1832},  // the last exact square
      {5, 1582, 3359888},  // x = 1833: single precision rounds below x²
  };
  for (const Case& c : cases) EXPECT_EQ(weapons::UpgradeCostCoin(c.id, c.level), c.cost) << c.id << " at " << c.level;
  // A damaged huge level gives a huge cost, never a wrapped or negative one.
  EXPECT_GT(weapons::UpgradeCostCoin(5, INT32_MAX), int64_t{1} << 60);
}

// The single costs fit 100 * lines / (lines - locks), rounded up: 10 lines with 1 lock give 1000 /
// 9 = 111.1, so 112, and 3 lines with 1 lock give 150. With all 10 locked the divisor would be
// zero, and the cost stays at the 1000 of 9 locks. No lines at all still cost 100.
TEST(WeaponRerollCost, SingleGrowsWithLocksAndAllGoesByWeapon) {
  struct Case {
    int32_t lines, locks, cost;
  };
  const Case cases[] = {{0, 0, 100},  {1, 0, 100},   {10, 0, 100}, {10, 1, 112},
                        {10, 5, 200}, {10, 9, 1000}, {3, 1, 150},  {10, 10, 1000}};
  for (const Case& c : cases) EXPECT_EQ(weapons::RerollOneCost(c.lines, c.locks), c.cost) << c.lines << "/" << c.locks;
  const int32_t all[] = {10, 20, 40, 60, 80, 100};
  for (int32_t id = 0; id < 6; ++id) EXPECT_EQ(weapons::RerollAllCost(id), all[id]);
}

// Shares in percent of grades 1 .. 9 for a rebirth weapon skill level.
std::map<int32_t, double> Distribution(int32_t r, int samples) {
  // A fixed seed for each level makes the sample the same on every run, so the tolerances below
  // cannot fail by chance now and then.
  platform::Random rand(42 + r);
  std::map<int32_t, double> out;
  // The third character of a group is its grade digit. Each draw adds its part of 100, so the
  // shares sum to 100 and a grade that was not drawn has no entry.
  for (int i = 0; i < samples; ++i) out[weapons::CreateAProperty(0, r, rand)[2] - '0'] += 100.0 / samples;
  return out;
}

TEST(WeaponPropertyGrades, SampleFollowsTheSharesOfTheRebirthSkill) {
  struct Case {
    int32_t r;
    std::map<int32_t, double> shares;  // grades not named never occur
  };
  const Case cases[] = {
      {0, {{1, 50}, {2, 30}, {3, 20}}},
      {20, {{1, 30}, {2, 30}, {3, 20}, {4, 20}}},
      {50, {{2, 30}, {3, 20}, {4, 20}, {5, 20}, {6, 10}}},
      {100, {{4, 20}, {5, 20}, {6, 20}, {7, 20}, {8, 20}}},
      {120, {{5, 20}, {6, 20}, {7, 20}, {8, 20}, {9, 20}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r);
    // With 40000 draws a share of 50 percent has a standard deviation of 0.25 points, so the
    // tolerance of 1.0 is four deviations wide. Fewer samples would need a wider one.
    auto got = Distribution(c.r, 40000);
    for (int32_t g = 1; g <= 9; ++g) {
      const double want = c.shares.count(g) ? c.shares.at(g) : 0.0;
      const double seen = got.count(g) ? got.at(g) : 0.0;
      // A closed grade may take fewer than 20 of the 40000 draws, as 20 make 0.05 percent.
      if (want == 0.0) {
        EXPECT_LT(seen, 0.05) << "grade " << g;  // only float rounding at a band edge may reach it
      } else {
        EXPECT_NEAR(seen, want, 1.0) << "grade " << g;
      }
    }
  }
}

TEST(WeaponPropertyGrades, ThresholdsAccumulateFromTheTopGrade) {
  // R = 50: s4 = s5 = 20, s6 = 10, nothing above.
  const auto t = weapons::GradeThresholds(50);
  EXPECT_FLOAT_EQ(t[0], 0.0f);  // T9
  EXPECT_FLOAT_EQ(t[3], 0.1f);  // T6
  EXPECT_FLOAT_EQ(t[5], 0.5f);  // T4
  EXPECT_EQ(weapons::GradeForDraw(0.0f, t), 6);
  EXPECT_EQ(weapons::GradeForDraw(0.1f, t), 6);
  EXPECT_EQ(weapons::GradeForDraw(0.5f, t), 4);
  EXPECT_EQ(weapons::GradeForDraw(0.69f, t), 3);
  EXPECT_EQ(weapons::GradeForDraw(1.0f, t), 2);
  // A draw of exactly 0 must not land in a grade whose share is closed (T9 = 0 <= 0).
  EXPECT_EQ(weapons::GradeForDraw(0.0f, weapons::GradeThresholds(0)), 3);
  // At level 20 the best open grade is 4, so the lowest draw lands there.
  EXPECT_EQ(weapons::GradeForDraw(0.0f, weapons::GradeThresholds(20)), 4);
}

TEST(WeaponPropertyPools, EachWeaponRollsOnlyItsOwnCodes) {
  platform::Random rand(7);
  for (int32_t id = 0; id < 6; ++id) {
    std::set<std::string> codes;
    for (int i = 0; i < 4000; ++i) {
      const std::string g = weapons::CreateAProperty(id, 60, rand);
      ASSERT_EQ(g.size(), 3u);
      const std::string code = g.substr(0, 2);
      codes.insert(code);
      // A hero count line of grade 1 adds +0 heroes, so low grades of this code must not be
      // rolled.
      if (code == "03") {
        EXPECT_GE(g[2], '3') << "hero count below grade 3";
      }
    }
    // Three codes are common to all six weapons. Weapons 0 to 4 add two of their own, led by id +
    // 1, so weapon 0 has 12 and 13. Comparing whole sets catches a foreign code as well as one
    // that does not turn up in 4000 draws.
    std::set<std::string> want = {"01", "02", "03"};
    if (id < 5) {
      want.insert(std::to_string(id + 1) + "2");
      want.insert(std::to_string(id + 1) + "3");
    }
    EXPECT_EQ(codes, want) << "weapon " << id;
  }
}

TEST(WeaponReroll, SingleChangesExactlyOneUnlockedLineAndAllChangesTheString) {
  platform::Random rand(11);
  const std::string current = "011021012022013023033012011021";
  const std::string locks = "1011011100";  // lines 1, 4 and 8 open (9 too, locked chars past n do not matter)
  std::set<size_t> changedLines;
  for (int i = 0; i < 300; ++i) {
    const std::string next = weapons::CreateNewRandomProperty(0, 10, false, current, locks, 0, rand);
    ASSERT_EQ(next.size(), current.size());
    int changed = 0;
    for (size_t k = 0; k < 10; ++k)
      if (next.compare(3 * k, 3, current, 3 * k, 3) != 0) {
        ++changed;
        changedLines.insert(k);
        EXPECT_EQ(locks[k], '0') << "locked line " << k << " changed";
      }
    EXPECT_EQ(changed, 1);
  }
  // The loop shows that one open line changes per call; this shows that the choice reaches all
  // four open lines, the last one included.
  EXPECT_EQ(changedLines, (std::set<size_t>{1, 4, 8, 9}));

  for (int i = 0; i < 100; ++i) {
    // A fresh draw can come out as "013" again, since weapon 5 has just three codes. The reroll
    // must still return something else, and 100 rounds give a repeat plenty of chances.
    const std::string one = weapons::CreateNewRandomProperty(5, 1, true, "013", "0000000000", 0, rand);
    EXPECT_EQ(one.size(), 3u);
    EXPECT_NE(one, "013");
  }
  // Nothing to change: the string comes back as it is, and the call returns.
  EXPECT_EQ(weapons::CreateNewRandomProperty(0, 2, false, "011021", "1100000000", 0, rand), "011021");
  EXPECT_EQ(weapons::CreateNewRandomProperty(0, 0, true, "", "0000000000", 0, rand), "");
}

TEST(WeaponPropertyLines, EveryGroupReadsAsWhatItIs) {
  const Language en("EN");
  struct Case {
    const char* group;
    const char* text;
  };
  const Case cases[] = {
      {"011", "ATK +6%<color=#adf426>（B）</color>"},
      {"022", "Speed +6%<color=#7ce9ff>（A）</color>"},
      {"033", "Hero quantity +1<color=#ff0000>（S）</color>"},
      {"334", "Horizontal Beam numbers +3,Final DMG +10%<color=#FBDC09>（SS）</color>"},
      {"137", "Whirlwind ATK range +30%,Final DMG +60%<color=#FBDC09>（5S）</color>"},
      {"529", "Octadirectional cut DMG +300%,Final DMG +100%<color=#FBDC09>（7S）</color>"},
      {"411", "Vertical Beam chance +2%<color=#adf426>（B）</color>"},  // never rolled, still shown
      {"031", "Hero quantity +0<color=#adf426>（B）</color>"},
      {"991", "Unknown attribute 991"},
      {"010", "Unknown attribute 010"},
      {"a<b", "Unknown attribute ???"},
  };
  for (const Case& c : cases) EXPECT_EQ(weapons::PropertyLineText(en, c.group), c.text) << c.group;
}

}  // namespace
