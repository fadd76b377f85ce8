// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/test_game.h"
#include "ui/notation.h"

namespace {

// A game with 12345678 coins, in `lang`, with `stored` as its notation setting when given.
struct NotationGame : test::TestGame {
  // The values go into the store and the language is set inside the callback handed to the base,
  // so they are in place before the two frames below run. The lambda captures by value, which
  // keeps it independent of the constructor's parameters.
  explicit NotationGame(std::optional<int> stored = std::nullopt, const char* lang = "en")
      : test::TestGame([stored, lang](test::TestGame& t) {
          t.store.SetString("coinNumLong", "12345678");
          // With no value given the key stays absent, so the game must supply its own default,
          // expected to be Letters.
          if (stored) t.store.SetInt("settingNotation", *stored);
          t.engine.GetDevice().SetSystemLanguageOverride(lang);
        }) {
    Frames(2);
  }
};

TEST(NotationSetting, TheButtonCyclesStoresAndRewritesTheCounters) {
  NotationGame g;
  g.Click("settingTabButton");
  EXPECT_EQ(g.Text("menuSettingNotationText"), "Number format");
  struct Step {
    const char* caption;
    const char* coins;
    int stored;
  };
  EXPECT_EQ(g.Text("menuSettingNotationBtnText"), "Letters");
  EXPECT_EQ(g.Text("coinNumText"), "12.35M");
  // The steps depend on each other: each tap moves on from the notation the last one left, 0 to 1
  // to 2 and back to 0.
  for (Step s : {Step{"Scientific", "1.23e7", 1}, Step{"Engineering", "12.35e6", 2}, Step{"Letters", "12.35M", 0}}) {
    g.Click("notationButton");
    SCOPED_TRACE(s.caption);
    EXPECT_EQ(g.Text("menuSettingNotationBtnText"), s.caption);
    EXPECT_EQ(g.Text("coinNumText"), s.coins) << "within the frame of the tap";
    // The fallback -1 matches no expected value, so a missing write fails here.
    EXPECT_EQ(g.store.GetInt("settingNotation", -1), s.stored);
    EXPECT_EQ(static_cast<int>(CurrentNotation()), s.stored);
  }
  // The combat power is rewritten too.
  g.Click("notationButton");
  // The loop ended on Letters, so this tap gives Scientific. The letter units are upper case, so a
  // lower-case "e" tells of an exponent.
  EXPECT_NE(g.Text("powerPointText").find("e"), std::string::npos) << g.Text("powerPointText");
}

TEST(NotationSetting, TheStoredNotationIsUsedFromTheFirstFrame) {
  struct Case {
    int stored;
    const char* lang;
    const char* caption;
    const char* coins;
  };
  // 7 and -3 lie outside 0 to 2 and must read as Letters.
  for (Case c : {Case{2, "en", "Engineering", "12.35e6"}, Case{1, "zh_CN", "科学计数", "1.23e7"},
                 Case{2, "zh_TW", "工程記數", "12.35e6"}, Case{7, "en", "Letters", "12.35M"},
                 Case{-3, "en", "Letters", "12.35M"}}) {
    SCOPED_TRACE(std::to_string(c.stored) + " " + c.lang);
    NotationGame g(c.stored, c.lang);
    EXPECT_EQ(g.Text("menuSettingNotationBtnText"), c.caption);
    EXPECT_EQ(g.Text("coinNumText"), c.coins);
    EXPECT_EQ(g.fc->settingNotation, c.stored == 7 || c.stored < 0 ? 0 : c.stored);
  }
}

}  // namespace
