// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/binding.h"
#include "platform/scene/node.h"
#include "platform/scene/scene.h"
#include "progression/progression_templates.h"
#include "progression/statistics.h"
#include "rewards/reward_templates.h"
#include "support/test_game.h"
#include "weapons/weapon_templates.h"

namespace {

using platform::Node;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct Panel {
  Node* title = nullptr;
  Node* name = nullptr;
  Node* gone = nullptr;
};

class BinderTest : public ::testing::Test {
 protected:
  platform::Scene scene{nullptr};
  Node& root = scene.CreateNode(scene.Root(), "Panel");
  Node& title = scene.CreateNode(root, "titleText");
  Node& row = scene.CreateNode(root, "Row");
  Node& name = scene.CreateNode(row, "nameText");
  Node& ok = scene.CreateNode(root, "okButton");
  Node& plain = scene.CreateNode(root, "plainObj");

  void SetUp() override { ok.button.emplace(); }
};

TEST_F(BinderTest, BindsWhatTheLookHasAndReturnsWhatItLacks) {
  Panel p;
  p.gone = &plain;  // a stale pointer must not survive a failed lookup
  std::vector<std::string> missing = platform::BindByName(
      root, p, {{"titleText", &Panel::title}, {"Row/nameText", &Panel::name}, {"goneText", &Panel::gone}});
  EXPECT_THAT(missing, ElementsAre("goneText"));
  EXPECT_EQ(p.title, &title);
  EXPECT_EQ(p.name, &name);
  EXPECT_EQ(p.gone, nullptr);
  EXPECT_THAT(scene.MissingNodes(), ElementsAre("Panel: goneText"));
}

TEST_F(BinderTest, ClicksNeedAButtonOfThatName) {
  platform::NodeBinder b(root);
  int clicks = 0;
  b.OnClick("okButton", [&] { ++clicks; });
  b.OnClick("plainObj", [&] { ++clicks; });
  b.OnClick("noButton", [&] { ++clicks; });
  ASSERT_TRUE(ok.button->onClick);
  ok.button->onClick();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(plain.button.has_value()) << "a node that is no button is not made one";
  EXPECT_THAT(b.Missing(), ElementsAre("plainObj (not a button)", "noButton"));
}

// A view opened again and again with a broken look is noted once; another view's miss of the
// same name is its own entry.
TEST_F(BinderTest, EachMissIsNotedOncePerRoot) {
  Node& other = scene.CreateNode(scene.Root(), "Other");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(platform::FindNeeded(root, "goneText"), nullptr);
  EXPECT_EQ(platform::FindNeeded(other, "goneText"), nullptr);
  EXPECT_EQ(platform::FindNeeded(root, "titleText"), &title);
  EXPECT_THAT(scene.MissingNodes(), ElementsAre("Panel: goneText", "Other: goneText"));
}

// Every name the game's code looks up must be in the looks: the hub's views, its buttons and
// settings rows, and every node each template binds. A renamed label otherwise only shows as a
// blank on screen.
TEST(ViewBindings, EveryViewFindsEveryNodeItNeeds) {
  test::TestGame g;
  platform::Scene& scene = g.engine.GetScene();
  ASSERT_NE(g.fc, nullptr) << "the hub refused its layout: " << ::testing::PrintToString(scene.MissingNodes());
  g.Frames(2);  // the weapon list, the buffs and the settings rows are filled on the first frames

  // Every template, views and battle pieces alike, as its look and binding make it.
  Node& scratch = scene.CreateNode(scene.Root(), "BindingsCheck");
  scratch.active = false;
  const std::vector<std::string> templates = scene.TemplateNames();
  for (const std::string& name : templates) scene.Instantiate(name, scratch, {0, 0});
  scene.Destroy(scratch);
  // Views made in place rather than from a template.
  g.fc->ShowSaveImportConfirm("ricochet-import.json");
  ASSERT_NE(g.Find("SaveImportConfirm"), nullptr);
  g.fc->ShowMsg("check");
  g.Frames(1);

  EXPECT_THAT(scene.MissingNodes(), IsEmpty());
  // The feature views are among them (a registry that moved elsewhere would leave them unchecked).
  for (const char* view :
       {weapons::templates::kWeapon, weapons::templates::kWeaponPropertyView, rewards::templates::kBuff,
        rewards::templates::kBuffDes, rewards::templates::kThanks, progression::templates::kHoldingOn,
        progression::templates::kOffLine, progression::templates::kGoldenWeapon, progression::templates::kWorldBoss,
        progression::templates::kRebirth, progression::templates::kStatistics})
    EXPECT_THAT(templates, ::testing::Contains(view));
}

}  // namespace
