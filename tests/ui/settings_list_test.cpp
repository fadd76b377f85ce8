// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/scene/scene.h"
#include "support/test_game.h"

namespace {

using platform::Input;
using platform::Node;
using platform::Vec2;

// Two buttons in a column that scrolls: "top" in sight, "low" below the viewport's edge.
struct Column : ::testing::Test {
  Column() {
    viewport = &scene.CreateNode(scene.Root(), "viewport");
    viewport->size = {200, 100};
    viewport->scroll.emplace();
    viewport->scroll->axis = platform::ScrollArea::Axis::Vertical;
    viewport->clipChildren = true;
    content = &scene.CreateNode(*viewport, "content");
    content->size = {200, 300};
    content->position = {0, -100};  // its top at the viewport's top
    Button("top", 120);
    Button("low", -20);
  }
  void Button(const char* name, float y) {
    Node& b = scene.CreateNode(*content, name);
    b.position = {0, y};
    b.size = {180, 40};
    b.button.emplace();
    b.button->onClick = [this, name] { clicks.push_back(name); };
  }
  void Drag(Vec2 from, Vec2 by) {
    input.PointerDown(from);
    input.PointerMove(from + Vec2{by.x * 0.5f, by.y * 0.5f});
    input.PointerMove(from + by);
    input.PointerUp(from + by);
    input.Dispatch(scene);
  }
  void Tap(Vec2 at, Vec2 wobble = {}) { Drag(at, wobble); }

  platform::Scene scene;
  Input input;
  Node* viewport = nullptr;
  Node* content = nullptr;
  std::vector<std::string> clicks;
};

TEST_F(Column, DragsAndTheWheelMoveTheContentUpAndDownWithinItsEnds) {
  Drag({0, 20}, {0, 60});  // finger up: the content follows
  EXPECT_FLOAT_EQ(content->position.y, -40);
  Drag({0, 0}, {0, 400});
  EXPECT_FLOAT_EQ(content->position.y, 100) << "the bottom end";
  input.Wheel({0, 0}, 1);  // towards the start: the content moves down
  input.Dispatch(scene);
  EXPECT_FLOAT_EQ(content->position.y, 40);
  for (int i = 0; i < 10; ++i) input.Wheel({0, 0}, 1);
  input.Dispatch(scene);
  EXPECT_FLOAT_EQ(content->position.y, -100) << "the top end";
  Drag({0, 0}, {300, 0});  // sideways does not scroll a column
  EXPECT_FLOAT_EQ(content->position.y, -100);
  EXPECT_FLOAT_EQ(content->position.x, 0);
  EXPECT_TRUE(clicks.empty());
}

TEST_F(Column, ADragNeverClicksATapDoesAndHiddenRowsTakeNoTaps) {
  Drag({0, 20}, {0, 30});  // starts on "top"
  EXPECT_TRUE(clicks.empty());
  content->position.y = -100;
  Tap({0, 20}, {0, 8});   // a press that moves less than the threshold is still a tap
  Tap({0, 20}, {40, 0});  // so is a sideways wobble on a column
  EXPECT_EQ(clicks, (std::vector<std::string>{"top", "top"}));
  clicks.clear();
  // "low" lies below the viewport: tapping where it is drawn hits nothing; scrolled up, it clicks.
  Tap({0, -120});
  EXPECT_TRUE(clicks.empty());
  Drag({0, -40}, {0, 100});
  Tap({0, -20});
  EXPECT_EQ(clicks, (std::vector<std::string>{"low"}));
}

TEST(SettingsList, OpensAtItsStartAndScrollsToTheRowsBelow) {
  test::TestGame g;
  g.Frames(2);
  g.Click("settingTabButton");
  Node* viewport = g.Find("SettingListViewport");
  Node* list = g.Find("SettingList");
  ASSERT_NE(viewport, nullptr);
  ASSERT_NE(list, nullptr);
  platform::Scene& scene = g.engine.GetScene();
  // The first row where the panel always had it, and the fifth cut by the panel's edge.
  EXPECT_FLOAT_EQ(g.Find("MusicRow")->WorldPosition().y - g.Find("settingTab")->WorldPosition().y, 85);
  const float bottom = viewport->WorldPosition().y - 0.5f * viewport->size.y;
  Node* notation = g.Find("NotationRow");
  EXPECT_GT(notation->WorldPosition().y + 0.5f * notation->size.y, bottom);
  EXPECT_LT(notation->WorldPosition().y - 0.5f * notation->size.y, bottom);
  Node* stats = g.Find("statisticsButton");
  EXPECT_NE(Input::HitTest(scene, stats->WorldPosition()), stats) << "out of sight at first";

  // A drag that starts on the music switch scrolls and leaves the music alone.
  Input& input = g.engine.GetInput();
  const Vec2 music = g.Find("musicOnButton")->WorldPosition();
  const float before = list->position.y;
  input.PointerDown(music);
  input.PointerMove(music + Vec2{0, 150});
  input.PointerUp(music + Vec2{0, 150});
  g.Frames(1);
  EXPECT_FLOAT_EQ(list->position.y, before + 150);
  EXPECT_EQ(g.fc->settingMusic, 1);

  // Now a tap on the statistics button opens the view.
  const Vec2 at = stats->WorldPosition();
  ASSERT_EQ(Input::HitTest(scene, at), stats);
  input.PointerDown(at);
  input.PointerUp(at);
  g.Frames(2);
  EXPECT_NE(g.Find("Statistics"), nullptr);
}

}  // namespace
