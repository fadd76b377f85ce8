// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/scene/node.h"
#include "weapon_fixture.h"
#include "weapons/weapon_property_lock.h"

namespace {

using weapon_test::WeaponGame;

// Drives the weapon property view through a scripted game: a setup lambda fills the save, two
// frames run the start, Open yields the view, and clicks or direct calls act on it. Results are
// then read from three places that have to agree: the view's nodes and fields, the running game's
// values and the store. Properties are strings of three characters per line, one line for five
// levels, while locks are a string of ten digits. Messages are drained with TakeMessages before
// the step under test, so that earlier ones do not mix in. Line gives the text of one property
// row, current or freshly rolled, and an empty string for a node without text.
std::string Line(WeaponPropertyView* v, int k, bool fresh = false) {
  platform::Node* n = (fresh ? v->newRandomPropertyText : v->weaponRandomPropertyText)[static_cast<size_t>(k)];
  return n->text ? n->text->content : "";
}

TEST(WeaponView, OpensWithTheWeaponsTextsCostAndNoProperty) {
  WeaponGame g([](test::TestGame& t) {
    t.store.SetInt("nowStage", 200);
    t.store.SetInt("weaponLv[3]", 10);
    // Two groups of three characters, 011 and 422, match level 10, which has 10 / 5 = 2 lines.
    // They come out below as the ATK line and the Vertical Beam line, so row 2 stays empty.
    t.store.SetString("weaponProperty[3]", "011422");
  });
  g.Frames(2);
  WeaponPropertyView* v = g.Open(3);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->weaponNameText->text->content, "Moye Sword+10");
  EXPECT_EQ(v->weaponNormalPropertyText->text->content,
            "Total attack of the hero + 160\n6% chance to cause 300% Vertical Beam DMG");
  EXPECT_EQ(v->upgradeCostCoinText->text->content, g.fc->ChangeLongNumToStringK(161.0 * 161.0));
  EXPECT_EQ(Line(v, 0), "ATK +6%<color=#adf426>（B）</color>");
  EXPECT_EQ(Line(v, 1), "Vertical Beam DMG +200%<color=#7ce9ff>（A）</color>");
  EXPECT_EQ(Line(v, 2), "");
  EXPECT_EQ(g.Find("upgradeButtonArea/randomAllButton/randomAllCostDiamondText")->text->content, "60");
  // Two lines, two visible locks of ten.
  int visible = 0;
  for (WeaponPropertyLock* l : v->lockObj) visible += l->GetNode().active ? 1 : 0;
  EXPECT_EQ(visible, 2);

  v->ClickCloseButton();
  // Closing takes effect within the next frame, so the view is looked up again after it and a new
  // pointer is taken from the second Open.
  g.Frames(1);
  EXPECT_EQ(g.View(), nullptr);

  WeaponPropertyView* fresh = g.Open(2);
  EXPECT_EQ(fresh->weaponNameText->text->content, "Ganjiang Sword");
  // A weapon at level 0 has no line yet, and its first row says so with N/A instead of staying
  // empty like the unused rows above.
  EXPECT_EQ(Line(fresh, 0), "N/A");
  EXPECT_EQ(fresh->upgradeCostCoin, 101 * 101);
}

TEST(WeaponView, TapsBuyOneLevelEachAndEveryFifthBringsAPropertyWithItsLock) {
  WeaponGame g;
  g.Frames(2);
  // Exactly the price of five levels from zero: 1 + 4 + 9 + 16 + 25 = 55. The purse is therefore
  // empty after the loop, and the sixth tap has to be refused.
  g.SetCoins(55);
  WeaponPropertyView* v = g.Open(0);
  g.TakeMessages();
  for (int64_t cost : {1, 4, 9, 16, 25}) {
    const int64_t before = g.fc->coinNum;
    g.Click("upgradeButton");
    EXPECT_EQ(before - g.fc->coinNum, cost);
  }
  // Said five times, shown once.
  EXPECT_EQ(g.TakeMessages(), (std::vector<std::string>{"Upgraded successfully. Hold to keep upgrading."}));
  EXPECT_EQ(g.store.GetInt("weaponLv[0]", 0), 5);
  // One line of three characters, gained on reaching level 5. The row, the first lock and the
  // saved string must all show it.
  EXPECT_EQ(g.store.GetString("weaponProperty[0]", "").size(), 3u);
  EXPECT_NE(Line(v, 0), "N/A");
  EXPECT_TRUE(v->lockObj[0]->GetNode().active);
  EXPECT_FALSE(v->lockObj[1]->GetNode().active);

  EXPECT_EQ(g.fc->coinNum, 0);
  g.Click("upgradeButton");
  EXPECT_EQ(g.TakeMessages(), (std::vector<std::string>{"Lack of gold coins"}));
  // The refused tap leaves the level at 5 as well as giving the message.
  EXPECT_EQ(g.fc->weaponLv[0], 5);
}

// The frame counts below assume 60 frames a second: 15 frames make the 0.25 s delay and 3 frames
// make one 0.05 s repeat. After the first two repeats, 60 / 3 = 20 more bring the level from 2 to
// 22.
TEST(WeaponView, HoldRepeatsAfterAQuarterSecondThenEveryTwentiethQuietly) {
  WeaponGame g([](test::TestGame& t) { t.store.SetInt("nowStage", 300); });
  g.Frames(2);
  g.SetCoins(int64_t{1} << 50);
  WeaponPropertyView* v = g.Open(5);
  g.TakeMessages();
  g.Press("upgradeButton");
  g.Frames(1);  // the press is handled; no upgrade yet
  EXPECT_EQ(g.fc->weaponLv[5], 0);
  g.Frames(13);  // 14 frames = 0.233 s
  EXPECT_EQ(g.fc->weaponLv[5], 0);
  g.Frames(1);  // 0.25 s: the first repeat
  EXPECT_EQ(g.fc->weaponLv[5], 1);
  g.Frames(3);  // then one per 0.05 s (3 frames)
  EXPECT_EQ(g.fc->weaponLv[5], 2);
  g.Frames(60);  // one second more: twenty repeats, at most one a frame
  EXPECT_EQ(g.fc->weaponLv[5], 22);
  EXPECT_TRUE(g.TakeMessages().empty());

  // The release comes before the click it completes: the click buys once more, with the message.
  g.Release("upgradeButton");
  g.Click("upgradeButton");
  EXPECT_EQ(g.fc->weaponLv[5], 23);
  EXPECT_EQ(g.TakeMessages(), (std::vector<std::string>{"Upgraded successfully. Hold to keep upgrading."}));
  // Half a second would be time for several repeats if the release had not ended the hold; the
  // level must stay at 23 in the game and in the view's own copy.
  g.Frames(30);
  EXPECT_EQ(g.fc->weaponLv[5], 23);
  EXPECT_EQ(v->weaponLv, 23);
}

TEST(WeaponView, AHoldStopsAtTheLimitWithTheTenthProperty) {
  WeaponGame g([](test::TestGame& t) {
    t.store.SetInt("weaponLv[0]", 44);
    // Eight groups for level 44, since 44 / 5 gives 8 whole steps. The string is complete, so the
    // start has nothing to add and the growth seen later comes from the upgrades.
    t.store.SetString("weaponProperty[0]", "011011011011011011011011");
  });
  g.Frames(2);
  g.SetCoins(int64_t{1} << 40);
  WeaponPropertyView* v = g.Open(0);
  g.Press("upgradeButton");
  // Six upgrades need about 0.25 + 5 * 0.05 = 0.5 s, or 30 frames. The other 90 show that the hold
  // does not run past level 50.
  g.Frames(120);
  EXPECT_EQ(g.fc->weaponLv[0], 50);
  EXPECT_FALSE(v->canUpgrade);
  // The button was not released here: reaching the limit ends the hold by itself and swaps the
  // upgrade button for the max level one.
  EXPECT_FALSE(v->isPressingUpgradeBtn);
  EXPECT_FALSE(v->upgradeButton->active);
  EXPECT_TRUE(v->upgradeMaxLvButton->active);
  EXPECT_EQ(g.fc->weaponProperty[0].size(), 30u);  // levels 45 and 50 added the ninth and tenth
  EXPECT_EQ(g.store.GetString("weaponProperty[0]", ""), g.fc->weaponProperty[0]);
  g.TakeMessages();
  g.Click("upgradeMaxLvButton");
  EXPECT_EQ(g.TakeMessages(), (std::vector<std::string>{"This weapon has reached max level"}));
}

// Most cases break more than one condition at once, so the single message shown tells which check
// comes first: level, then locks, then diamonds. A refusal must also leave the diamonds alone and
// keep the upgrade area on screen.
TEST(WeaponView, RerollRefusalsComeInTheirOrder) {
  struct Case {
    const char* what;
    int32_t level;
    const char* locks;
    int64_t diamonds;
    bool all;
    const char* message;
  };
  const Case cases[] = {
      {"below +5 beats every other refusal", 4, "1000000000", 0, false,
       "Function active after the weapon has been strengthened to at least +5"},
      {"every line locked", 10, "1100000000", 0, false, "Please make sure at least one attribute is unlocked"},
      {"all with a lock", 10, "1000000000", 0, true, "Can't reroll all attributes after locked attributes"},
      {"too few diamonds for single", 10, "1000000000", 111, false, "Lack of diamonds"},
      {"too few diamonds for all", 10, "0000000000", 9, true, "Lack of diamonds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WeaponGame g([&](test::TestGame& t) {
      t.store.SetInt("weaponLv[0]", c.level);
      t.store.SetString("weaponProperty[0]", "011021");
      t.store.SetString("weaponPropertyLock[0]", c.locks);
    });
    g.Frames(2);
    WeaponPropertyView* v = g.Open(0);
    // One lock raises the single reroll to 112 diamonds, so 111 is the largest amount that is
    // still refused.
    g.SetDiamonds(c.diamonds);
    g.TakeMessages();
    v->ClickRandomPropertyButton(c.all);
    g.Frames(1);
    EXPECT_EQ(g.TakeMessages(), (std::vector<std::string>{c.message}));
    EXPECT_EQ(g.fc->diamondNum, c.diamonds);
    EXPECT_TRUE(v->upgradeButtonArea->active);
    EXPECT_FALSE(v->randomButtonArea->active);
  }
}

// A reroll is a two-step exchange: the diamonds go at once and the result waits in
// newWeaponProperty, then one of two buttons settles it. While it waits, the close button and the
// upgrade area are hidden, so the player has to choose first.
TEST(WeaponView, ARerollWaitsAndOnlyKeepChangesTheWeapon) {
  WeaponGame g([](test::TestGame& t) {
    t.store.SetInt("weaponLv[1]", 10);
    t.store.SetInt("weaponNum", 2);
    t.store.SetString("weaponProperty[1]", "011021");
  });
  g.Frames(2);
  WeaponPropertyView* v = g.Open(1);
  g.SetDiamonds(1000);
  // Remembered to show that a rejected roll leaves the hero's stats as they were.
  const double atk = g.fc->heroAtk;

  v->ClickRandomPropertyButton(true);
  g.Frames(1);
  // Rerolling all lines took 20 diamonds here. The later single reroll without locks takes 100,
  // which leaves 880.
  EXPECT_EQ(g.fc->diamondNum, 980);
  EXPECT_EQ(v->newWeaponProperty.size(), 6u);
  EXPECT_NE(v->newWeaponProperty, "011021");
  EXPECT_FALSE(v->closeButton->active);
  EXPECT_FALSE(v->upgradeButtonArea->active);
  EXPECT_TRUE(v->randomButtonArea->active);
  EXPECT_TRUE(v->newRandomPropertyText[0]->active);
  EXPECT_FALSE(v->weaponRandomPropertyText[0]->active);

  // Hold to view shows the current lines while pressed.
  g.Press("lookOldPropertyButton");
  g.Frames(1);
  EXPECT_TRUE(v->weaponRandomPropertyText[0]->active);
  EXPECT_FALSE(v->newRandomPropertyText[0]->active);
  g.Release("lookOldPropertyButton");
  g.Frames(1);
  EXPECT_FALSE(v->weaponRandomPropertyText[0]->active);

  // Do not keep: nothing of the weapon changes, the diamonds stay spent.
  g.Click("notSaveNewPropertyButton");
  EXPECT_EQ(g.store.GetString("weaponProperty[1]", ""), "011021");
  EXPECT_EQ(g.fc->weaponProperty[1], "011021");
  EXPECT_DOUBLE_EQ(g.fc->heroAtk, atk);
  EXPECT_EQ(Line(v, 0), "ATK +6%<color=#adf426>（B）</color>");
  EXPECT_TRUE(v->closeButton->active);
  EXPECT_EQ(g.fc->diamondNum, 980);

  // Keep: stored, stats rebuilt, current lines redrawn.
  v->ClickRandomPropertyButton(false);
  g.Frames(1);
  // Copied before the click, so that the store, the game and the view can each be compared with
  // the string that was on offer.
  const std::string rolled = v->newWeaponProperty;
  g.Click("saveNewPropertyButton");
  EXPECT_EQ(g.store.GetString("weaponProperty[1]", ""), rolled);
  EXPECT_EQ(g.fc->weaponProperty[1], rolled);
  EXPECT_EQ(v->weaponProperty, rolled);
  EXPECT_TRUE(v->weaponRandomPropertyText[0]->active);
  EXPECT_TRUE(v->upgradeButtonArea->active);
  EXPECT_EQ(g.fc->diamondNum, 880);
  // Both rolls count, 20 + 100 = 120, including the one that was not kept.
  EXPECT_GE(g.fc->costDiamondMax, 120.0);  // rerolls count towards the spending milestones
}

// A string shorter than the level's lines (a run killed between the two writes of an older
// version) is completed at the start; a single reroll that could change nothing never charges.
TEST(WeaponView, AShortPropertyStringIsCompletedAndASingleRerollNeverChargesForNothing) {
  WeaponGame g([](test::TestGame& t) {
    t.store.SetInt("weaponLv[0]", 10);
    t.store.SetString("weaponProperty[0]", "011");
  });
  g.Frames(2);
  // Level 10 calls for two lines, so the start adds one group of three and leaves the stored 011
  // in front.
  EXPECT_EQ(g.store.GetString("weaponProperty[0]", "").size(), 6u);
  EXPECT_EQ(g.fc->weaponProperty[0].substr(0, 3), "011");

  // The start has already run, so this leaves level 10 with one line again and the view has to
  // cope with it when opened.
  g.fc->UpdateWeaponProperty(0, "011");  // short again, behind the start's back
  g.SetDiamonds(1000);
  WeaponPropertyView* v = g.Open(0);
  ASSERT_NE(v, nullptr);
  g.TakeMessages();
  v->ClickRandomPropertyButton(false);
  g.Frames(1);
  EXPECT_EQ(g.fc->diamondNum, 1000);
  // The player is still told something, while the diamonds and the buttons stay as they were.
  EXPECT_EQ(g.TakeMessages().size(), 1u);
  EXPECT_TRUE(v->upgradeButtonArea->active) << "nothing waits to be kept";
}

TEST(WeaponView, LocksAreStoredPerWeaponAndRaiseTheSingleCost) {
  WeaponGame g([](test::TestGame& t) {
    t.store.SetInt("weaponLv[0]", 50);
    t.store.SetString("weaponProperty[0]", "011021011021011021011021011021");
  });
  g.Frames(2);
  WeaponPropertyView* v = g.Open(0);
  EXPECT_EQ(v->randomOnePropertyCostDiamond, 100);
  v->lockObj[3]->ClickLockBtn();
  // The position in the string is the row: lock 3 sets the fourth digit. The change is stored at
  // the click, without waiting for the view to close.
  EXPECT_EQ(g.store.GetString("weaponPropertyLock[0]", ""), "0001000000");
  EXPECT_EQ(v->lockNum, 1);
  EXPECT_EQ(v->randomOnePropertyCostDiamond, 112);
  EXPECT_EQ(g.Find("randomOneCostDiamondText")->text->content, "112");
  // A second click undoes the first, and the price falls back from 112 to 100 with it.
  v->lockObj[3]->ClickLockBtn();
  EXPECT_EQ(g.store.GetString("weaponPropertyLock[0]", ""), "0000000000");
  EXPECT_EQ(v->randomOnePropertyCostDiamond, 100);
}

TEST(WeaponView, DamagedStoredValuesAreReadSafely) {
  struct Case {
    const char* what;
    int32_t level;
    const char* property;
    const char* locks;
    const char* kept;  // what the save holds after the start: whole groups kept, missing lines added
    // Length of the whole string after the start. Level 20 needs 4 lines, so 12 characters; a
    // string longer than its level needs is not cut, and a negative level adds nothing.
    size_t storedSize;
  };
  const Case cases[] = {
      {"odd length", 20, "0110210", "0000000000", "011021", 12},
      {"unknown codes", 15, "991x2<a0", "0000000000", "991x2<", 9},
      {"huge level, long string", 2000000000, "011011011011011011011011011011011011011011", "0000000000",
       "011011011011011011011011011011011011011011", 42},
      {"negative level", -7, "011", "0000000000", "011", 3},
      {"short lock string", 10, "011021", "01", "011021", 6},
      {"lock string with other characters", 10, "011021", "01x1000000", "011021", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WeaponGame g([&](test::TestGame& t) {
      t.store.SetInt("weaponLv[0]", c.level);
      t.store.SetString("weaponProperty[0]", c.property);
      t.store.SetString("weaponPropertyLock[0]", c.locks);
    });
    g.Frames(2);
    WeaponPropertyView* v = g.Open(0);
    ASSERT_NE(v, nullptr);
    g.Frames(10);
    // Ten rows exist whatever the stored string holds; in the long case it has 14 groups, and the
    // last four have no row.
    for (int k = 0; k < 10; ++k) {
      const std::string line = Line(v, k);
      EXPECT_EQ(line.find('\0'), std::string::npos);
      EXPECT_EQ(line.find("[0]"), std::string::npos) << line;
    }
    EXPECT_GE(v->randomOnePropertyCostDiamond, 100);
    EXPECT_EQ(v->lockString.size(), 10u);
    // Opening and looking leaves the save as the start left it.
    const std::string stored = g.store.GetString("weaponProperty[0]", "");
    EXPECT_EQ(stored.substr(0, std::string(c.kept).size()), c.kept);
    EXPECT_EQ(stored.size(), c.storedSize);
    EXPECT_EQ(g.store.GetString("weaponPropertyLock[0]", ""), c.locks);
  }
  // A damaged lock string counts as all unlocked and is written anew on the next change.
  WeaponGame g([](test::TestGame& t) {
    t.store.SetInt("weaponLv[0]", 10);
    t.store.SetString("weaponProperty[0]", "011021");
    t.store.SetString("weaponPropertyLock[0]", "1x");
  });
  g.Frames(2);
  WeaponPropertyView* v = g.Open(0);
  EXPECT_EQ(v->lockNum, 0);
  // The 1 in the damaged string does not survive: the new value has just the second lock set and
  // is back to ten digits.
  v->lockObj[1]->ClickLockBtn();
  EXPECT_EQ(g.store.GetString("weaponPropertyLock[0]", ""), "0100000000");
}

}  // namespace
