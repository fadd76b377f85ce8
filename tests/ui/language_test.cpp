// SPDX-License-Identifier: MIT
#include "ui/language.h"

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Placeholders, markup tags and line breaks of a text, sorted, so translations can be compared
// with the English text whatever their word order.
std::vector<std::string> Markup(const std::string& text) {
  // One token is a single-digit placeholder, a whole opening or closing color, size or b tag, or a
  // line break. The tag's value is part of the token, so a translation with another colour or size
  // counts as different. "<color=#FFED54>[0]%</color>" gives "</color>", "<color=#FFED54>" and
  // "[0]" once sorted; the percent sign is ordinary text and is dropped. The pattern is static
  // because compiling a regex is slow and this runs for every text.
  static const std::regex kToken(R"(\[[0-9]\]|</?(color|size|b)(=[^>]*)?>|\n)");
  std::vector<std::string> tokens;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kToken); it != std::sregex_iterator(); ++it) {
    tokens.push_back(it->str());
  }
  // Sorting removes order but keeps repeats, so a translation that uses a placeholder twice where
  // English uses it once still differs.
  std::sort(tokens.begin(), tokens.end());
  return tokens;
}

TEST(LanguageTest, AllLanguagesHoldTheSameKeysWithTheSameMarkup) {
  const Language language("EN");
  // Equal sizes turn the one-way search below into a full comparison: if every English key is
  // found in a table of the same size, that table has no room for a key of its own.
  ASSERT_EQ(language.languageDictEN.size(), 227u);
  ASSERT_EQ(language.languageDictCN.size(), 227u);
  ASSERT_EQ(language.languageDictTC.size(), 227u);
  for (const auto& [key, english] : language.languageDictEN) {
    const auto cn = language.languageDictCN.find(key);
    const auto tc = language.languageDictTC.find(key);
    // These must be ASSERT and not EXPECT, because the lines after them dereference the iterators.
    ASSERT_NE(cn, language.languageDictCN.end()) << key;
    ASSERT_NE(tc, language.languageDictTC.end()) << key;
    EXPECT_EQ(Markup(cn->second), Markup(english)) << key << " (CN): " << cn->second;
    EXPECT_EQ(Markup(tc->second), Markup(english)) << key << " (TC): " << tc->second;
    // The markup check can't catch a blank translation of a plain text, since both sides then give
    // an empty token list.
    EXPECT_FALSE(cn->second.empty()) << key;
    EXPECT_FALSE(tc->second.empty()) << key;
  }
}

TEST(LanguageTest, TablesListKeysInTheSameOrderWithoutDuplicates) {
  const auto en = LanguageTextsEN();
  const auto cn = LanguageTextsCN();
  const auto tc = LanguageTextsTC();
  // The sizes are asserted before the loop because it indexes all three tables with the English
  // range. The number is the one the dictionaries are held to in the test above, so adding a text
  // means changing it in both tests.
  ASSERT_EQ(en.size(), 227u);
  ASSERT_EQ(cn.size(), en.size());
  ASSERT_EQ(tc.size(), en.size());
  for (size_t i = 0; i < en.size(); ++i) {
    EXPECT_EQ(cn[i].first, en[i].first) << i;
    EXPECT_EQ(tc[i].first, en[i].first) << i;
  }
  EXPECT_EQ(en.front().first, "Stage");
  EXPECT_EQ(en.back().first, "RebirthConfirmDes");
}

TEST(LanguageTest, EnglishTextsAreKeptVerbatim) {
  const Language language("EN");
  // Doubled spaces, trailing line breaks, odd spellings and full-width brackets are part of what
  // is compared, so tidying a literal here without changing the table fails the test. Adjacent
  // literals are joined with nothing between them, which is why many pieces end in a space.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"StageRank", "You have defeated <color=#FFED54>[0]%</color> global players "},
      {"FightBossBtn", "Challenge\nthe Boss"},
      {"FightBossFailCloseAutoTips", "Challenge failed,  boss auto-chanllenge turned off!"},
      {"MenuShopDes",
       "Each claim will <color=#FFED54>permanently  increase</color> the quantity of diamonds for "
       "next claim  <color=#FFED54>20</color>"},
      {"OffLineDes",
       "You've got these rewards while you were away\n<size=24>（Up to 10 hours of offline "
       "rewards）</size>"},
      {"RebirthCondition", "This rebirth needs to reach at least level [0] \n The current rebirth will be rewarded "},
      {"RebirthUpgradeAboutWeapon",
       "Weapon attributes can randomly have higher quality\n<color=#FFED54>[0]：[1]%→[2]%\n Final "
       "Damage: +[3]%→+[4]%</color>"},
      {"WeaponMenuName1", "Sky Breaching Axe\n"},
      {"WeaponDes6",
       "Any weapon has its own limit and the legendarys are no exception. However, with the "
       "blessing of game producer, this little dagger has unlimited possibilities now. "},
      {"PropertyFinalHurt", ",Final DMG +[0]%"},
      {"PropertyNotSaveBtn", "Do not keep\nNew attribute"},
      {"WorldBossBuyTimesDes",
       "Do you want to buy 1 extra challenge?\n（subsequent purchases will increasingly cost "
       "more）"},
      {"PlayerPowerPoint", "Player'CE"},
      {"BuffCoinTitle", "All gold coins obtained X2"},
  };
  for (const auto& [key, text] : expected) EXPECT_EQ(language.GetLanguageText(key), text) << key;
  const std::string thanks = language.GetLanguageText("ThanksDes");
  // This long text is pinned by its opening, its ending and its number of line breaks, two of
  // which lie in the opening.
  EXPECT_TRUE(thanks.starts_with("Thank you for playing our game! \n\nIn order for you"));
  EXPECT_TRUE(thanks.ends_with("while a positive review will encourage us to go further.)"));
  EXPECT_EQ(std::count(thanks.begin(), thanks.end(), '\n'), 6);
}

// Arguments are filled in one after another, each step working on the result of the one before.
// With "[1]" and "9", the first step leaves "[1] sec" and the second turns it into "9 sec". With
// "1" and "[0]", the step for "[0]" is already over when the second argument brings it in, so it
// stays. Keys are matched with their case: "Stage" exists, "stage" does not.
TEST(LanguageTest, PlaceholderFilling) {
  const Language language("EN");
  struct Case {
    std::string key;
    std::vector<std::string> args;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"Stage", {}, "Level [0]"},
      {"Stage", {"5"}, "Level 5"},
      // Arguments beyond the placeholders are ignored.
      {"Stage", {"5", "7"}, "Level 5"},
      // Too few arguments leave the rest visible.
      {"MenuHeroTitle", {"3"}, "Hero Quantity 3→[1]"},
      {"MenuHeroTitle", {"3", "4"}, "Hero Quantity 3→4"},
      // A later step fills a placeholder that an earlier argument brought in.
      {"FightBossLeftTime", {"[1]", "9"}, "9 sec"},
      // An argument that brings an earlier placeholder keeps it: "[0]" was already filled.
      {"MenuHeroTitle", {"1", "[0]"}, "Hero Quantity 1→[0]"},
      {"RebirthUpgradeAboutWeapon",
       {"ATK", "1", "2", "3", "4"},
       "Weapon attributes can randomly have higher quality\n<color=#FFED54>ATK：1%→2%\n Final "
       "Damage: +3%→+4%</color>"},
      {"GoldenWeaponLeftTimes", {"", ""}, "Midas touches remaining today: /"},
      {"NoSuchKey", {}, ""},
      {"NoSuchKey", {"a", "b", "c", "d", "e"}, ""},
      {"stage", {"1"}, ""},
  };
  for (const auto& c : cases) {
    std::string got;
    const auto& a = c.args;
    // The number of arguments is fixed at each call, so a list from the table has to be spread by
    // its size. The default branch reads five elements, which makes five the most a case may list;
    // a sixth would be left out unnoticed.
    switch (a.size()) {
      case 0:
        got = language.GetLanguageText(c.key);
        break;
      case 1:
        got = language.GetLanguageText(c.key, a[0]);
        break;
      case 2:
        got = language.GetLanguageText(c.key, a[0], a[1]);
        break;
      case 3:
        got = language.GetLanguageText(c.key, a[0], a[1], a[2]);
        break;
      case 4:
        got = language.GetLanguageText(c.key, a[0], a[1], a[2], a[3]);
        break;
      default:
        got = language.GetLanguageText(c.key, a[0], a[1], a[2], a[3], a[4]);
        break;
    }
    EXPECT_EQ(got, c.expected) << c.key << " with " << a.size() << " arguments";
  }
}

TEST(LanguageTest, OnlyTheFirstOccurrenceIsReplaced) {
  Language language("EN");
  // The entry goes into the English dictionary because that is the language chosen above, and the
  // call below finds it there, so texts are looked up at the time of the call.
  language.languageDictEN["Twice"] = "[0] and [0]";
  EXPECT_EQ(language.GetLanguageText("Twice", "x"), "x and [0]");
}

TEST(LanguageTest, ChoosesLanguageFromTheSystemLanguage) {
  // Only the exact codes "CN" and "TC" choose Chinese; an unknown, empty or lower-case code falls
  // back to English. The two Chinese texts differ in their last character, so mixing up those
  // tables would show.
  const struct {
    const char* system;
    LanguageType type;
    const char* stage;
  } cases[] = {
      {"CN", LanguageType::CN, "第7关"},   {"TC", LanguageType::TC, "第7關"}, {"EN", LanguageType::EN, "Level 7"},
      {"JA", LanguageType::EN, "Level 7"}, {"", LanguageType::EN, "Level 7"}, {"cn", LanguageType::EN, "Level 7"},
  };
  for (const auto& c : cases) {
    const Language language(c.system);
    EXPECT_EQ(language.languageType, c.type) << c.system;
    EXPECT_EQ(language.GetLanguageText("Stage", "7"), c.stage) << c.system;
  }
}

TEST(LanguageTest, LanguageOutsideTheEnumerationGivesNothing) {
  Language language("EN");
  // The value is set after construction because the constructor itself falls back to English for
  // unknown codes. "Stage" is a key that exists, so the empty result comes from the language and
  // not from a failed key lookup. Values on both sides of the enumeration are tried, the upper one
  // also with an argument to fill in.
  language.languageType = static_cast<LanguageType>(3);
  EXPECT_EQ(language.GetLanguageText("Stage"), "");
  EXPECT_EQ(language.GetLanguageText("Stage", "1"), "");
  language.languageType = static_cast<LanguageType>(-1);
  EXPECT_EQ(language.GetLanguageText("Stage"), "");
}

}  // namespace
