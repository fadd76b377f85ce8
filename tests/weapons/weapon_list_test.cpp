#include <gtest/gtest.h>

#include "weapon_fixture.h"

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
    for (platform::Node* b : {w->buttonLookObj, w->buttonCanUpgadeObj, w->buttonUnlockObj, w->buttonUnlockBlackObj})
      shown += b->active ? 1 : 0;
    EXPECT_EQ(shown, 1) << id;
    EXPECT_EQ(w->buttonUnlockBlackObj->active, id != 0) << id;
  }
  EXPECT_EQ(g.Item(0)->weaponNameText->text->content, "Sky Breaching Axe\n");
  g.TakeMessages();
  g.Item(1)->ClickCanNotUnlockButton();
  g.Frames(1);
  EXPECT_EQ(g.TakeMessages(), (std::vector<std::string>{"Level 50 unlocked"}));
  EXPECT_EQ(g.fc->weaponNum, 1);
}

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

  g.fc->UpdateStage(true, 300, FightControl::FightState::NormalFight);
  g.Frames(1);
  EXPECT_EQ(g.fc->weaponNum, 9);
  for (int id = 0; id < 9; ++id) EXPECT_EQ(g.Item(id)->weaponState, State::Open) << id;
}

TEST(WeaponList, ALargerStoredCountStaysAndOpensThatManySlots) {
  WeaponGame g([](test::TestGame& t) { t.store.SetInt("weaponNum", 4); });
  g.Frames(2);
  EXPECT_EQ(g.fc->weaponNum, 4);
  EXPECT_EQ(g.store.GetInt("weaponNum", 0), 4);
  for (int id = 0; id < 9; ++id) EXPECT_EQ(g.Item(id)->weaponState, id < 4 ? State::Open : State::Close) << id;
}

TEST(WeaponList, UpIsOfferedOnlyForAffordableUpgradesBelowTheLimit) {
  WeaponGame g([](test::TestGame& t) {
    t.store.SetInt("nowStage", 400);
    t.store.SetInt("weaponLv[0]", 50);
    t.store.SetInt("weaponLv[1]", 7);
    t.store.SetInt("weaponLv[5]", 50);
  });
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
  g.fc->UpdateWeaponLv(0, 12);
  EXPECT_EQ(g.store.GetInt("weaponLv[0]", 0), 12);
  EXPECT_GT(g.fc->heroAtk, atk);
  g.Frames(1);
  EXPECT_EQ(g.Item(0)->weaponLv, 12);
  EXPECT_EQ(g.Item(0)->weaponNameText->text->content, "Sky Breaching Axe\n+12");
  EXPECT_EQ(g.Item(0)->upgradeCostCoin, 13 * 13);

  g.fc->UpdateWeaponProperty(0, "013");
  EXPECT_EQ(g.store.GetString("weaponProperty[0]", ""), "013");
}

TEST(WeaponList, DragAndWheelScrollTheListWithinItsEnds) {
  WeaponGame g;
  g.Frames(2);
  platform::Node* content = g.Find("weaponView");
  platform::Node* viewport = g.Find("WeaponListViewport");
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
  ASSERT_GT(p.x, 0.5f * g.Find("WeaponListViewport")->size.x);
  EXPECT_NE(platform::Input::HitTest(g.engine.GetScene(), p), hidden);
  platform::Node* visible = g.Item(1)->buttonUnlockBlackObj;
  EXPECT_EQ(platform::Input::HitTest(g.engine.GetScene(), visible->WorldPosition()), visible);
}

}  // namespace
