// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/scene/node.h"
#include "support/test_game.h"

namespace {

// A value a damaged or hand-edited save may hold; the game must read it into range and play on.
struct Damage {
  const char* key;
  // The type held decides whether the value is stored with SetInt or SetString, so each case must
  // use the type in which its key is to be stored.
  std::variant<int32_t, std::string> value;
};

// Looks for one digit anywhere, because labels may mix words or suffixes with their number, as
// "Level 1" does.
bool HasDigit(const std::string& s) { return s.find_first_of("0123456789") != std::string::npos; }

TEST(DamagedSave, EveryValueIsReadIntoRangeAndTheGamePlaysOn) {
  // The values sit at or beyond the edges: zero, negatives, INT32_MAX, text that is no number, a
  // number too long for 64 bits, and the largest 64-bit value, where adding even 1 would overflow.
  const Damage cases[] = {
      {"nowStage", 0},
      {"nowStage", -50},
      {"nowStage", INT32_MAX},
      {"weaponNum", 0},
      {"weaponNum", 1000},
      {"weaponNum", -3},
      {"weaponLv[0]", -20},
      {"weaponLv[5]", INT32_MAX},
      {"weaponProperty[0]", std::string(100000, '1')},
      {"weaponProperty[1]", std::string("0x1<b>")},
      {"weaponPropertyLock[0]", std::string("zz")},
      {"heroAddLevel", INT32_MAX},
      {"heroAddLevel", -1},
      {"buffHeroNumLeftTime", -7},
      {"buffCoinLeftTime", INT32_MAX},
      {"rebirthSkillLvAboutWeapon", -5},
      {"rebirthSkillLvAboutCoin", INT32_MAX},
      {"rebirthSkillLvAboutStage", INT32_MAX},
      {"rebirthTimes", -2},
      {"coinNumLong", std::string("-5000")},
      {"coinNumLong", std::string("99999999999999999999999")},
      {"diamondNumLong", std::string("abc")},
      {"blueDiamondNumLong", std::string("9223372036854775807")},
      {"worldBossUpgradeLvLong", std::string("-9")},
      {"worldBossUpgradeLvLong", std::string("9223372036854775807")},
      {"shopDiamondAddLevel", INT32_MAX},
      {"shopDiamondAddLevel", -4},
      {"shopCanBuy", 7},
      {"offLinePastTimeSave", INT32_MAX},
      {"costDiamondMax", std::string("nan")},
      {"goldenWeaponTimesUsed", 99},
  };
  // Each case starts a new game with one damaged key, so a failure points to that key alone.
  for (const Damage& d : cases) {
    // Names the case in every failure below. Text is cut to 20 characters because one value is
    // 100000 characters long.
    SCOPED_TRACE(std::string(d.key) + " = " +
                 (std::holds_alternative<int32_t>(d.value) ? std::to_string(std::get<int32_t>(d.value))
                                                           : std::get<std::string>(d.value).substr(0, 20)));
    // The damage is written in the constructor's callback, so it is in the store before any frame
    // runs.
    test::TestGame g([&](test::TestGame& t) {
      if (auto* i = std::get_if<int32_t>(&d.value))
        t.store.SetInt(d.key, *i);
      else
        t.store.SetString(d.key, std::get<std::string>(d.value));
    });
    // About ten seconds of play, so that a bad value also has time to do harm after loading.
    g.Frames(600);
    FightControl& fc = *g.fc;
    EXPECT_GE(fc.nowStage, 1);
    EXPECT_GE(fc.weaponNum, 1);
    EXPECT_LE(fc.weaponNum, 9);
    EXPECT_GE(fc.heroNum, 1);
    EXPECT_LE(fc.heroNum, 12);
    // Counts the heroes really placed in the scene, since heroNum could be in range while none
    // stands there.
    EXPECT_GE(g.engine.GetScene().Find("heroArea")->FindAllWithTag("Hero").size(), 1u);
    EXPECT_GE(fc.coinNum, 0);
    EXPECT_GE(fc.diamondNum, 0);
    EXPECT_GE(fc.blueDiamondNum, 0);
    EXPECT_GE(fc.heroAtk, 0);
    for (int32_t lv : fc.weaponLv) EXPECT_GE(lv, 0);
    // The limit holds for the copy in memory; the stored text keeps its full length, as the last
    // check of the loop shows.
    for (const std::string& p : fc.weaponProperty) EXPECT_LE(p.size(), 30u);
    // This catches NaN as well, because any comparison with NaN is false.
    EXPECT_GE(fc.costDiamondMax, 0.0);
    // The screen shows numbers, never a negative price.
    for (const char* label : {"coinNumText", "diamondNumText", "stageText", "shopTitleText", "powerPointText"}) {
      const std::string text = g.Text(label);
      EXPECT_TRUE(HasDigit(text)) << label << ": " << text;
      EXPECT_EQ(text.find('-'), std::string::npos) << label << ": " << text;
    }
    // Only a minus sign is ruled out here; unlike the labels above, this one need not contain a
    // digit.
    const std::string heroCost = g.Text("heroLvUpCostDiamondNumText");
    EXPECT_EQ(heroCost.find('-'), std::string::npos) << heroCost;
    // Nothing is written back until the game changes the value.
    if (auto* s = std::get_if<std::string>(&d.value); s && std::string(d.key).rfind("weaponProperty[", 0) == 0) {
      // The store must still hold the damaged text unchanged after 600 frames, even though the
      // game plays on with a shortened copy.
      EXPECT_EQ(g.store.GetString(d.key, ""), *s);
    }
  }
}

}  // namespace
