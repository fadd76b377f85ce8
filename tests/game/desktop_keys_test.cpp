// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "game/desktop_keys.h"
#include "platform/store/store.h"
#include "ricochet_version.h"
#include "support/test_game.h"

namespace {

using Key = platform::Input::Key;

void Press(test::TestGame& g, Key key) {
  g.engine.GetInput().PressKey(key);
  g.Frames(1);
}

// M turns the music switch exactly as its button does: the stored setting, the switch's looks and
// the player all follow, and a second M turns it back.
TEST(DesktopKeys, MTurnsTheMusicSwitch) {
  test::TestGame g;
  g.Frames(2);
  ASSERT_EQ(g.fc->settingMusic, 1);
  ASSERT_TRUE(g.engine.music->IsPlaying());
  Press(g, Key::Mute);
  EXPECT_EQ(g.fc->settingMusic, 0);
  EXPECT_EQ(g.store.GetInt("settingMusic", -1), 0);
  EXPECT_FALSE(g.engine.music->IsPlaying());
  EXPECT_TRUE(g.SelfActive("musicOffButton"));
  EXPECT_FALSE(g.SelfActive("musicOnButton"));
  Press(g, Key::Mute);
  EXPECT_EQ(g.store.GetInt("settingMusic", -1), 1);
  EXPECT_TRUE(g.engine.music->IsPlaying());
  EXPECT_TRUE(g.SelfActive("musicOnButton"));
}

// On the bare battle screen Esc asks to quit; Esc again or "Cancel" takes the question away, and
// only "Quit" asks the window to close.
TEST(DesktopKeys, EscOnTheBattleScreenAsksToQuit) {
  test::TestGame g;
  g.Frames(2);
  Press(g, Key::Back);
  ASSERT_TRUE(g.Active(game::kQuitConfirmName));
  EXPECT_EQ(g.Text("quitTitleText"), "Quit the game");
  EXPECT_EQ(g.Text("quitConfirmBtnText"), "Quit");
  EXPECT_EQ(g.Text("quitCancelBtnText"), "Cancel");
  Press(g, Key::Back);
  EXPECT_FALSE(g.Find(game::kQuitConfirmName));

  Press(g, Key::Back);
  g.Click("quitCancelButton");
  g.Frames(1);
  EXPECT_FALSE(g.Find(game::kQuitConfirmName));
  EXPECT_FALSE(g.engine.QuitRequested());

  Press(g, Key::Back);
  g.Click("quitConfirmButton");
  EXPECT_TRUE(g.engine.QuitRequested());
}

// With a view open Esc closes the panel drawn on top (the rebirth's description before the rebirth
// view itself) and never asks to quit; a view without a close button stays.
TEST(DesktopKeys, EscClosesTheTopPanel) {
  test::TestGame g;
  g.Frames(2);
  g.fc->OpenStatisticsView();
  g.Frames(1);
  ASSERT_TRUE(g.Active("Statistics"));
  Press(g, Key::Back);
  EXPECT_FALSE(g.Find("Statistics"));
  EXPECT_FALSE(g.Find(game::kQuitConfirmName));

  g.fc->OpenRebirthView();
  g.Frames(1);
  g.Click("tipsButton");
  ASSERT_TRUE(g.Active("tipsObj"));
  Press(g, Key::Back);
  EXPECT_FALSE(g.Active("tipsObj"));
  EXPECT_TRUE(g.Active("Rebirth"));
  Press(g, Key::Back);
  g.Frames(1);
  EXPECT_FALSE(g.Active("Rebirth"));
  EXPECT_FALSE(g.Find(game::kQuitConfirmName));

  // The question to quit has no business over a view that must be answered.
  platform::Node* area = g.Find("offLineArea");
  ASSERT_TRUE(area);
  g.engine.GetScene().CreateNode(*area, "SomeUnclosableView");
  Press(g, Key::Back);
  EXPECT_TRUE(g.Find("SomeUnclosableView"));
  EXPECT_FALSE(g.Find(game::kQuitConfirmName));
}

// The version line is a label like every other: its text comes from the table, with the version
// filled in.
TEST(DesktopKeys, TheSettingsTabShowsTheVersion) {
  test::TestGame g;
  g.Frames(2);
  EXPECT_EQ(g.Text("menuSettingVersionText"), std::string("v") + ricochet::kVersion);
}

}  // namespace
