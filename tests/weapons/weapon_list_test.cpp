// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "ui/language.h"
#include "weapon_fixture.h"
#include "weapons/weapon_goals.h"

namespace {

using weapon_test::WeaponGame;
using State = Weapon::WeaponState;

TEST(WeaponList, NewGameOpensOnlyTheAxeAndLockedSlotsSayWhy) {
  WeaponGame g;
  g.Frames(2);
  EXPECT_EQ(g.fc->weaponNum, 1);
  EXPECT_FLOAT_EQ(g.Find("weaponView")->size.x, 1823.0f);
  for (int id = 0; id < 9; ++id) {
    Weapon* w = g.Item(id);
    ASSERT_NE(w, nullptr) << id;
    EXPECT_EQ(w->weaponState, id == 0 ? State::Open : State::Close) << id;
    // Exactly one of the four buttons shows.
    int shown = 0;
    // Counting the active buttons catches both a slot with none and a slot with two, which
    // checking the expected one alone would miss.
    for (platform::Node* b : {w->buttonLookObj, w->buttonCanUpgadeObj, w->buttonUnlockObj, w->buttonUnlockBlackObj})
      shown += b->active ? 1 : 0;
    EXPECT_EQ(shown, 1) << id;
    EXPECT_EQ(w->buttonUnlockBlackObj->active, id != 0) << id;
  }
  EXPECT_EQ(g.Item(0)->weaponNameText->text->content, "Sky Breaching Axe\n");
  // Taking the messages also empties the list, so the comparison below sees just what the click
  // produced.
  g.TakeMessages();
  g.Item(1)->ClickCanNotUnlockButton();
  g.Frames(1);
  EXPECT_EQ(g.TakeMessages(), (std::vector<std::string>{"Level 50 unlocked"}));
  EXPECT_EQ(g.fc->weaponNum, 1);
}

// The stored stage is 49, one short of the scepter's 50. Adding 1 must open slot 1, store the new
// count and switch on its effect within a single frame.
TEST(WeaponList, SlotsUnlockInTheFrameTheirStageIsReached) {
  WeaponGame g([](test::TestGame& t) { t.store.SetInt("nowStage", 49); });
  g.Frames(2);
  EXPECT_FLOAT_EQ(g.fc->skillRowColProb, 0.0f);
  g.fc->UpdateStage(true, 1, FightControl::FightState::NormalFight);
  g.Frames(1);
  EXPECT_EQ(g.Item(1)->weaponState, State::Open);
  EXPECT_EQ(g.fc->weaponNum, 2);
  EXPECT_EQ(g.store.GetInt("weaponNum", 0), 2);
  EXPECT_FLOAT_EQ(g.fc->skillRowColProb, 0.06f);  // the scepter's cross cut at once

  // The stage is now 50 + 300 = 350. One jump past several unlock stages must open all the
  // remaining slots together, not one per frame.
  g.fc->UpdateStage(true, 300, FightControl::FightState::NormalFight);
  g.Frames(1);
  EXPECT_EQ(g.fc->weaponNum, 9);
  for (int id = 0; id < 9; ++id) EXPECT_EQ(g.Item(id)->weaponState, State::Open) << id;
}

// The stage is left at its default, which by itself opens one slot. The stored count is larger and
// must win, so a start does not close slots that were open before.
TEST(WeaponList, ALargerStoredCountStaysAndOpensThatManySlots) {
  WeaponGame g([](test::TestGame& t) { t.store.SetInt("weaponNum", 4); });
  g.Frames(2);
  EXPECT_EQ(g.fc->weaponNum, 4);
  EXPECT_EQ(g.store.GetInt("weaponNum", 0), 4);
  for (int id = 0; id < 9; ++id) EXPECT_EQ(g.Item(id)->weaponState, id < 4 ? State::Open : State::Close) << id;
}

TEST(WeaponList, UpIsOfferedOnlyForAffordableUpgradesBelowTheLimit) {
  WeaponGame g([](test::TestGame& t) {
    // Stage 400 opens all nine slots, so what differs below comes from the levels and the kind of
    // slot, not from locks.
    t.store.SetInt("nowStage", 400);
    t.store.SetInt("weaponLv[0]", 50);
    t.store.SetInt("weaponLv[1]", 7);
    t.store.SetInt("weaponLv[5]", 50);
  });
  // 2^40 coins are far above any cost here, so a missing UP button cannot be due to money.
  g.SetCoins(int64_t{1} << 40);
  g.Frames(2);
  struct Case {
    int id;
    bool up;
  };
  // The axe at its limit, the feature slots: "View" whatever the coins; the Shadow Blade goes on.
  for (Case c : {Case{0, false}, Case{1, true}, Case{5, true}, Case{6, false}, Case{7, false}, Case{8, false}}) {
    EXPECT_EQ(g.Item(c.id)->buttonCanUpgadeObj->active, c.up) << c.id;
    EXPECT_EQ(g.Item(c.id)->buttonLookObj->active, !c.up) << c.id;
  }
  EXPECT_EQ(g.Item(1)->weaponNameText->text->content, "King's Scepter\n+7");
  // Weapon 5 at level 50 has x = 250 + 50 + 1 = 301, and 301² = 90601. Unlike the axe it has a
  // next level to buy there.
  EXPECT_EQ(g.Item(5)->upgradeCostCoin, 90601);

  // Too poor for the scepter's next level (57² = 3249): "View" again in the next frame.
  g.SetCoins(3248);
  g.Frames(1);
  EXPECT_FALSE(g.Item(1)->buttonCanUpgadeObj->active);
  EXPECT_TRUE(g.Item(1)->buttonLookObj->active);
}

TEST(WeaponList, LevelChangesReachTheListWithinAFrameAndAreStored) {
  WeaponGame g;
  g.Frames(2);
  const double atk = g.fc->heroAtk;
  // The store and the hero's attack are checked before a frame runs, so the call itself must
  // update them. The list item copies the level later, in its own update, which is why its checks
  // follow Frames(1).
  g.fc->UpdateWeaponLv(0, 12);
  EXPECT_EQ(g.store.GetInt("weaponLv[0]", 0), 12);
  EXPECT_GT(g.fc->heroAtk, atk);
  g.Frames(1);
  EXPECT_EQ(g.Item(0)->weaponLv, 12);
  EXPECT_EQ(g.Item(0)->weaponNameText->text->content, "Sky Breaching Axe\n+12");
  // The cost shown is for the next level, 13, not for the 12 just reached.
  EXPECT_EQ(g.Item(0)->upgradeCostCoin, 13 * 13);

  g.fc->UpdateWeaponProperty(0, "013");
  EXPECT_EQ(g.store.GetString("weaponProperty[0]", ""), "013");
}

TEST(WeaponList, DragAndWheelScrollTheListWithinItsEnds) {
  WeaponGame g;
  g.Frames(2);
  platform::Node* content = g.Find("weaponView");
  platform::Node* viewport = g.Find("WeaponListViewport");
  // Positions are centres, so the content's left edge meets the viewport's when its centre is
  // shifted right by half of the overflow. The right end is the same distance the other way.
  const float leftEnd = 0.5f * (1823.0f - viewport->size.x);
  EXPECT_FLOAT_EQ(content->position.x, leftEnd);
  const platform::Vec2 at = viewport->WorldPosition();
  platform::Input& input = g.engine.GetInput();

  // A drag to the left moves the list, and the button it started on is not clicked.
  input.PointerDown(at);
  input.PointerMove(at + platform::Vec2{-300, 0});
  input.PointerUp(at + platform::Vec2{-300, 0});
  g.Frames(1);
  EXPECT_FLOAT_EQ(content->position.x, leftEnd - 300);
  EXPECT_TRUE(g.TakeMessages().empty());

  // A wheel step moves 60 units, as the 180 for three steps below shows. A hundred steps make
  // 6000, more than the whole list is wide, so the position has to be held at the end.
  for (int i = 0; i < 100; ++i) input.Wheel(at, -1);
  g.Frames(1);
  EXPECT_FLOAT_EQ(content->position.x, -leftEnd);  // the right end
  input.Wheel(at, 3);
  g.Frames(1);
  EXPECT_FLOAT_EQ(content->position.x, -leftEnd + 180);
}

TEST(WeaponList, ItemsScrolledOutOfTheViewportCannotBeTapped) {
  WeaponGame g;
  g.Frames(2);
  // Slot 4's button lies beyond the right edge of the viewport at the start.
  platform::Node* hidden = g.Item(4)->buttonUnlockBlackObj;
  const platform::Vec2 p = hidden->WorldPosition();
  // Without this the next check could pass for a button that is in plain sight. It compares with
  // half the width alone, so it counts on the viewport being centred on x = 0.
  ASSERT_GT(p.x, 0.5f * g.Find("WeaponListViewport")->size.x);
  EXPECT_NE(platform::Input::HitTest(g.engine.GetScene(), p), hidden);
  platform::Node* visible = g.Item(1)->buttonUnlockBlackObj;
  // The counterpart: a black button inside the viewport is hit at its own centre, so the miss
  // above comes from the clipping and not from the kind of button.
  EXPECT_EQ(platform::Input::HitTest(g.engine.GetScene(), visible->WorldPosition()), visible);
}

TEST(WeaponList, UpBuysOneLevelAtOnceAndAHoldKeepsBuyingWhileTheCardOpensThePanel) {
  WeaponGame g([](test::TestGame& t) { t.store.SetString("coinNumLong", "100000"); });
  g.Frames(2);
  g.TakeMessages();
  g.Click("Weapon0/buttonCanUpgadeObj");
  EXPECT_EQ(g.fc->GetWeaponLv(0), 1);
  EXPECT_EQ(g.store.GetInt("weaponLv[0]", 0), 1);
  // The first level of weapon 0 costs 1² = 1.
  EXPECT_EQ(g.fc->coinNum, 100000 - 1);
  EXPECT_EQ(g.TakeMessages(), (std::vector<std::string>{"Upgraded successfully. Hold to keep upgrading."}));
  EXPECT_EQ(g.Find("WeaponPropertyView"), nullptr) << "UP no longer opens the panel";

  // Held for a second: the first repeat after a quarter second, then twenty a second, quietly.
  platform::Node* up = g.Item(0)->buttonCanUpgadeObj;
  g.engine.GetInput().PressNode(up->Id());
  g.Seconds(1);
  g.engine.GetInput().ReleaseNode(up->Id());
  g.Frames(1);
  // One buy at 0.25 s and 15 more in the remaining 0.75 s, one per 0.05 s, make 16 on top of the
  // tapped level. The release adds none. Levels 2 to 17 cost 1784 coins together, so money does
  // not cut the hold short.
  EXPECT_EQ(g.fc->GetWeaponLv(0), 1 + 16);
  EXPECT_TRUE(g.TakeMessages().empty());
  // Every fifth level brought its property line, as the panel's button does.
  EXPECT_EQ(g.fc->GetWeaponProperty(0).size(), 3u * 3);

  // The card (its icon and name) opens the panel.
  g.Click("Weapon0");
  g.Frames(1);
  EXPECT_NE(g.Find("WeaponPropertyView"), nullptr);
}

TEST(WeaponList, UpStopsAtTheLimitAndWhenTheCoinsRunOut) {
  struct Case {
    const char* coins;
    int32_t level;
    int32_t expected;
  };
  // The first case stops at the level limit of 50 with coins to spare. The second has 2870 coins,
  // the sum of the squares from 1 to 20, so it reaches level 20 with nothing left for the 441 of
  // level 21.
  for (Case c : {Case{"100000000", 48, 50}, Case{"2870", 0, 20}}) {
    WeaponGame g([&](test::TestGame& t) {
      t.store.SetString("coinNumLong", c.coins);
      t.store.SetInt("weaponLv[0]", c.level);
    });
    g.Frames(2);
    platform::Node* up = g.Item(0)->buttonCanUpgadeObj;
    g.engine.GetInput().PressNode(up->Id());
    // Three seconds allow for about 56 buys, well over the 20 needed, so it is the limit or the
    // coins that end the hold and not the time.
    g.Seconds(3);
    EXPECT_EQ(g.fc->GetWeaponLv(0), c.expected) << c.coins;
    // The button is still held down here; the release comes after the checks. The item has to end
    // the hold by itself.
    EXPECT_FALSE(g.Item(0)->isPressingUpgradeBtn) << "the hold ends with UP gone";
    EXPECT_TRUE(g.Item(0)->buttonLookObj->active);
    g.engine.GetInput().ReleaseNode(up->Id());
  }
}

TEST(WeaponList, SignpostsADotForWhatCanBeBoughtOrNewlyOpenedAndTheNextGoal) {
  WeaponGame g([](test::TestGame& t) {
    t.store.SetInt("nowStage", 38);
    t.store.SetString("coinNumLong", "0");
  });
  g.Frames(2);
  EXPECT_FALSE(g.Active("weaponRedDotObj"));
  EXPECT_EQ(g.Text("nextGoalText"), "Next: King's Scepter at Level 50 (12 to go)");
  // Five coins cover the axe's first level, which costs 1, so the dot appears on slot 0 and on the
  // tab.
  g.fc->UpdateCoinNum(5);
  g.Frames(1);
  EXPECT_TRUE(g.Item(0)->redDotObj->active);
  EXPECT_TRUE(g.Active("weaponRedDotObj"));
  // The coins go away again so that the dots checked next can come from the new slot alone. The
  // messages are emptied so that just the unlock is left to compare.
  g.fc->UpdateCoinNum(-5);
  g.TakeMessages();
  g.fc->UpdateStage(true, 12, FightControl::FightState::NormalFight);
  g.Frames(1);
  EXPECT_EQ(g.TakeMessages(), (std::vector<std::string>{"King's Scepter unlocked!"}));
  EXPECT_TRUE(g.Item(1)->redDotObj->active) << "a slot newly open";
  g.Frames(1);  // the tab reads its slots before they update
  EXPECT_TRUE(g.Active("weaponRedDotObj"));
  EXPECT_EQ(g.Text("nextGoalText"), "Next: Ganjiang Sword at Level 100 (50 to go)");
  // Opening the view marks the slot as seen. Two frames then let the slot drop its dot first and
  // the tab follow.
  g.Item(1)->ClickLookWeaponButton();
  g.Frames(2);
  EXPECT_FALSE(g.Item(1)->redDotObj->active) << "looked at";
  EXPECT_FALSE(g.Active("weaponRedDotObj"));

  struct Goal {
    int32_t stage;
    int32_t rebirthStage;
    const char* text;
  };
  const Language en("EN");
  // A goal counts as reached at its own stage: at 299 the next is 300, and at 300 it is already
  // 350. From 350 on the rebirth stage passed in is the goal, 2000 - 1200 = 800 to go, until the
  // stage equals it and the text changes to ready.
  for (Goal c : {Goal{299, 1000, "Next: The Midas touch at Level 300 (1 to go)"},
                 Goal{300, 1000, "Next: World Boss at Level 350 (50 to go)"},
                 Goal{350, 1000, "Next: Rebirth at Level 1000 (650 to go)"},
                 Goal{1200, 2000, "Next: Rebirth at Level 2000 (800 to go)"},
                 Goal{1000, 1000, "Next: Rebirth is ready in the weapon tab"}})
    EXPECT_EQ(weapons::NextGoalText(en, c.stage, c.rebirthStage), c.text) << c.stage;
}

}  // namespace
