#pragma once

#include <cstdint>
#include <vector>

#include "platform/vec2.h"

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
  // Direct events on a node (the scenario driver names buttons instead of pointing at them).
  void PressNode(uint64_t nodeId);
  void ReleaseNode(uint64_t nodeId);
  void ClickNode(uint64_t nodeId);

  void Dispatch(Scene& scene);
  bool HasPending() const { return !events_.empty(); }

  // The top-most active, interactable button under the point (later in tree order draws on top).
  static Node* HitTest(Scene& scene, Vec2 canvasPos);
  static bool Contains(const Node& node, Vec2 canvasPos);

 private:
  enum class Kind { Down, Up, Press, Release, Click };
  struct Event {
    Kind kind;
    Vec2 pos;
    uint64_t node = 0;
  };
  std::vector<Event> events_;
  uint64_t held_ = 0;  // button under the pointer when it went down
};

}  // namespace platform
