// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/base/vec2.h"

namespace platform {

class Scene;
class Node;

// Pointer events (mouse, touch, scenario driver) queued as they arrive and handled in the input
// phase of the next frame. A release is handled before the click that it completes.
class Input {
 public:
  // Canvas coordinates: origin at the centre, y up.
  void PointerDown(Vec2 canvasPos);
  void PointerUp(Vec2 canvasPos);
  void PointerMove(Vec2 canvasPos);
  // Wheel steps at a point: positive scrolls the content towards its start.
  void Wheel(Vec2 canvasPos, float steps);
  // Direct events on a node (the scenario driver names buttons instead of pointing at them).
  void PressNode(uint64_t nodeId);
  void ReleaseNode(uint64_t nodeId);
  void ClickNode(uint64_t nodeId);
  // Keys that mean something to the game rather than to a button: the desktop's Esc (a phone's
  // back button) and M. Queued with the pointer events and handed to onKey in order.
  enum class Key { Back, Mute };
  void PressKey(Key key);
  std::function<void(Key)> onKey;  // set by the game; without it keys are dropped

  void Dispatch(Scene& scene);
  bool HasPending() const { return !events_.empty(); }

  // The top-most active, interactable button under the point (later in tree order draws on top).
  static Node* HitTest(Scene& scene, Vec2 canvasPos);
  static bool Contains(const Node& node, Vec2 canvasPos);
  // The top-most active scroll viewport under the point.
  static Node* ScrollTest(Scene& scene, Vec2 canvasPos);
  // Moves a viewport's content by d along its axis, kept so that it always covers the viewport.
  static void ScrollBy(Node& viewport, float d);

 private:
  enum class Kind { Down, Up, Move, Wheel, Press, Release, Click, Key };
  struct Event {
    Kind kind;
    Vec2 pos;
    uint64_t node = 0;
    float amount = 0;
    Key key = Key::Back;
  };
  std::vector<Event> events_;
  uint64_t held_ = 0;      // button under the pointer when it went down
  uint64_t scroller_ = 0;  // viewport under the pointer when it went down
  bool pointerDown_ = false;
  bool dragging_ = false;  // the press became a drag: no click follows
  Vec2 downPos_, lastPos_;
};

}  // namespace platform
