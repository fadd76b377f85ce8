// SPDX-License-Identifier: MIT
#include "platform/input/input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/scene/scene.h"
#include "platform/window/window.h"

namespace {

using platform::Input;
using platform::Node;
using platform::Scene;
using platform::Vec2;

// Checks how window points map onto the 750 by 1334 canvas and how pointer and wheel events reach
// the scene. The mapping tests compare computed points with a table. The button tests build a
// scene, queue events in an Input and then call Dispatch, which is when the handlers run. Those
// handlers append to one log, so comparing it checks both which callbacks ran and their order.
// Scrolling is checked by how far the list's content moved.
struct LetterboxCase {
  const char* name;
  float windowW, windowH;
  Vec2 window;
  Vec2 canvas;
};

// Window points count from the top left with y down, canvas points from the centre with y up. In
// the "a quarter in" row the scale is 0.5, so 187.5 becomes 375 canvas units from the left, which
// is x = 0, and 500.25 becomes 1000.5 from the top, which is y = 667 - 1000.5 = -333.5. Points in
// the bars are not clamped: they give coordinates outside the canvas, such as x = -500.
TEST(WindowToCanvas, LetterboxTable) {
  const std::vector<LetterboxCase> cases = {
      {"same size: centre", 750, 1334, {375, 667}, {0, 0}},
      {"same size: top-left corner", 750, 1334, {0, 0}, {-375, 667}},
      {"same size: bottom-right corner", 750, 1334, {750, 1334}, {375, -667}},
      {"half size", 375, 667, {0, 0}, {-375, 667}},
      {"half size: a quarter in", 375, 667, {187.5f, 500.25f}, {0, -333.5f}},
      // Too wide: bars left and right (canvas 600 wide at scale 0.8, starting at x = 200).
      {"wide: canvas left edge", 1000, 1067.2f, {200, 0}, {-375, 667}},
      {"wide: centre", 1000, 1067.2f, {500, 533.6f}, {0, 0}},
      {"wide: inside the left bar", 1000, 1067.2f, {100, 533.6f}, {-500, 0}},
      // Too tall: bars top and bottom (scale 1, canvas starts at y = 333).
      {"tall: canvas top edge", 750, 2000, {375, 333}, {0, 667}},
      {"tall: canvas bottom edge", 750, 2000, {750, 1667}, {375, -667}},
      {"HiDPI-sized window", 1500, 2668, {1500, 0}, {375, 667}},
  };
  for (const LetterboxCase& c : cases) {
    SCOPED_TRACE(c.name);
    Vec2 got = platform::WindowToCanvas(c.window, c.windowW, c.windowH);
    EXPECT_NEAR(got.x, c.canvas.x, 0.05f);
    EXPECT_NEAR(got.y, c.canvas.y, 0.05f);
  }
}

// A window of 0 by 0 gives a scale of zero. Only finiteness is required, so no particular point is
// promised.
TEST(WindowToCanvas, DegenerateWindowDoesNotDivideByZero) {
  Vec2 got = platform::WindowToCanvas({10, 10}, 0, 0);
  EXPECT_TRUE(std::isfinite(got.x));
  EXPECT_TRUE(std::isfinite(got.y));
}

// Buttons that write what happens to them into one shared log.
class ButtonInput : public ::testing::Test {
 protected:
  // The position is relative to the parent. Each handler keeps its own copy of the name but
  // reaches the log through the fixture.
  Node& AddButton(Node& parent, const std::string& name, Vec2 pos, Vec2 size) {
    Node& n = scene.CreateNode(parent, name);
    n.position = pos;
    n.size = size;
    n.button.emplace();
    n.button->onPress = [this, name] { log.push_back(name + ".press"); };
    n.button->onRelease = [this, name] { log.push_back(name + ".release"); };
    n.button->onClick = [this, name] { log.push_back(name + ".click"); };
    return n;
  }
  // Both events are queued before the single Dispatch, so a press and release that arrive together
  // must still be handled as two steps, in order.
  void Tap(Vec2 down, Vec2 up) {
    input.PointerDown(down);
    input.PointerUp(up);
    input.Dispatch(scene);
  }

  Scene scene;
  Input input;
  std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(ButtonInput, ReleaseComesBeforeTheClickItCompletes) {
  AddButton(scene.Root(), "a", {0, 0}, {100, 50});
  // The two points differ but both lie within the button's half size of 50 by 25, so a small slip
  // of the pointer still counts as a click.
  Tap({10, 10}, {20, -20});
  EXPECT_EQ(log, (Log{"a.press", "a.release", "a.click"}));
}

// Press and release need separate dispatches here, because after Tap the pressed state would
// already be over.
TEST_F(ButtonInput, PressedStateLastsWhileHeld) {
  Node& a = AddButton(scene.Root(), "a", {0, 0}, {100, 50});
  input.PointerDown({0, 0});
  input.Dispatch(scene);
  EXPECT_TRUE(a.button->pressed);
  input.PointerUp({0, 0});
  input.Dispatch(scene);
  EXPECT_FALSE(a.button->pressed);
}

TEST_F(ButtonInput, ClickOnlyWhenReleasedOverTheSameButton) {
  AddButton(scene.Root(), "a", {-200, 0}, {100, 50});
  AddButton(scene.Root(), "b", {200, 0}, {100, 50});
  Tap({-200, 0}, {200, 0});  // dragged from a onto b
  // The release goes to the button that was pressed, wherever the pointer ends up; b hears
  // nothing.
  EXPECT_EQ(log, (Log{"a.press", "a.release"}));
  log.clear();
  Tap({-200, 0}, {0, 0});  // dragged off into empty space
  EXPECT_EQ(log, (Log{"a.press", "a.release"}));
  log.clear();
  Tap({0, 0}, {200, 0});  // pressed on nothing, released on b
  EXPECT_EQ(log, Log{});
}

// Covers three separate reasons to be skipped: the button's own active flag, an inactive parent
// while the button itself stays active, and an active button that is not interactable.
TEST_F(ButtonInput, HiddenButtonsGetNothing) {
  Node& a = AddButton(scene.Root(), "a", {0, 0}, {100, 50});
  a.active = false;
  Node& panel = scene.CreateNode(scene.Root(), "panel");
  AddButton(panel, "b", {0, 200}, {100, 50});
  panel.active = false;
  Node& c = AddButton(scene.Root(), "c", {0, -200}, {100, 50});
  c.button->interactable = false;
  Tap({0, 0}, {0, 0});
  Tap({0, 200}, {0, 200});
  Tap({0, -200}, {0, -200});
  EXPECT_EQ(log, Log{});
}

TEST_F(ButtonInput, TopMostButtonWins) {
  AddButton(scene.Root(), "under", {0, 0}, {200, 200});
  AddButton(scene.Root(), "over", {0, 0}, {100, 100});
  Tap({0, 0}, {0, 0});
  EXPECT_EQ(log, (Log{"over.press", "over.release", "over.click"}));
  log.clear();
  Tap({90, 90}, {90, 90});  // outside "over", still on "under"
  EXPECT_EQ(log, (Log{"under.press", "under.release", "under.click"}));
  log.clear();
  // A child draws over its parent, so it takes the hit.
  Node& parent = AddButton(scene.Root(), "parent", {0, 400}, {200, 100});
  // The child's position is local, so its centre is at (50, 400) on the canvas, inside the
  // parent's own area.
  AddButton(parent, "child", {50, 0}, {60, 60});
  Tap({50, 400}, {50, 400});
  EXPECT_EQ(log, (Log{"child.press", "child.release", "child.click"}));
}

TEST_F(ButtonInput, HitAreaFollowsTheWorldTransform) {
  Node& holder = scene.CreateNode(scene.Root(), "holder");
  holder.position = {100, 100};
  holder.rotation = 90;
  holder.scale = {2, 2};
  AddButton(holder, "a", {0, 0}, {100, 20});  // rotated: 40 wide, 200 tall in canvas units
  // 90 above the centre is inside the turned and scaled half height of 100, but would miss if
  // either the rotation or the scale were ignored.
  Tap({100, 190}, {100, 190});
  EXPECT_EQ(log, (Log{"a.press", "a.release", "a.click"}));
  log.clear();
  // 70 to the right is beyond the half width of 20, though a scaled box without the rotation would
  // reach 100.
  Tap({170, 100}, {170, 100});
  EXPECT_EQ(log, Log{});
}

TEST_F(ButtonInput, ReleaseHandlerThatHidesTheButtonCancelsTheClick) {
  Node& a = AddButton(scene.Root(), "a", {0, 0}, {100, 50});
  // The release handler runs first, so whether the button can still be clicked has to be decided
  // after it returns, not when the pointer went up.
  a.button->onRelease = [this, &a] {
    log.push_back("a.release");
    a.active = false;
  };
  Tap({0, 0}, {0, 0});
  EXPECT_EQ(log, (Log{"a.press", "a.release"}));
}

TEST_F(ButtonInput, RemovedWhileHeldGetsNoRelease) {
  Node& a = AddButton(scene.Root(), "a", {0, 0}, {100, 50});
  input.PointerDown({0, 0});
  input.Dispatch(scene);
  // The sweep comes between press and release, so the input still has a press in progress when its
  // button has gone. The reference is not used after this.
  scene.Destroy(a);
  scene.Sweep();
  input.PointerUp({0, 0});
  input.Dispatch(scene);
  EXPECT_EQ(log, (Log{"a.press"}));
}

// A row list with a button in it, and a view opened over it whose backdrop is a button: the
// wheel and a drag move the list over its own button, never from under the view.
TEST_F(ButtonInput, AViewOverAListKeepsTheWheelAndDragsOffIt) {
  Node& list = scene.CreateNode(scene.Root(), "list");
  list.size = {400, 100};
  list.scroll.emplace();
  list.clipChildren = true;
  Node& content = scene.CreateNode(list, "content");
  // The content is 800 units wider than the list, which leaves it room to scroll.
  content.size = {1200, 100};
  AddButton(content, "slot", {0, 0}, {80, 80});
  // Returns the movement caused by this one event; negative is to the left. The content is not put
  // back between calls, so only differences are meaningful.
  auto wheelAt = [&](Vec2 p) {
    const float before = content.position.x;
    input.Wheel(p, -1);
    input.Dispatch(scene);
    return content.position.x - before;
  };
  auto dragAt = [&](Vec2 p) {
    const float before = content.position.x;
    input.PointerDown(p);
    input.PointerMove({p.x - 100, p.y});
    input.PointerUp({p.x - 100, p.y});
    input.Dispatch(scene);
    return content.position.x - before;
  };
  EXPECT_LT(wheelAt({0, 0}), 0);    // over the slot
  EXPECT_LT(wheelAt({150, 0}), 0);  // over the list's bare content
  EXPECT_LT(dragAt({0, 0}), 0);
  Node& view = AddButton(scene.Root(), "backdrop", {0, 0}, {750, 1334});
  AddButton(view, "close", {150, 0}, {60, 60});
  // The earlier drag began on the slot and may have logged a press, which would spoil the count
  // below.
  log.clear();
  // The first point is on the bare backdrop, the second on its "close" child; neither may let the
  // list move.
  for (Vec2 p : {Vec2{0, 0}, Vec2{150, 0}}) {
    EXPECT_EQ(wheelAt(p), 0) << p.x;
    EXPECT_EQ(dragAt(p), 0) << p.x;
  }
  // Only the slot's presses are counted, since the view's own buttons may log theirs.
  EXPECT_EQ(std::count(log.begin(), log.end(), "slot.press"), 0);
  view.active = false;
  EXPECT_LT(wheelAt({0, 0}), 0);
}

}  // namespace
