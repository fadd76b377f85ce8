/*
 * Queues pointer and node events, then turns them into button callbacks when Dispatch runs. A
 * pointer press picks its button with HitTest and keeps the id in held_; the release looks that id
 * up again and clicks only if the point still lies on the button. An id is kept instead of a
 * pointer because a handler may remove nodes between events.
 */
#include "platform/input.h"

#include <cmath>
#include <functional>

#include "platform/scene.h"

namespace platform {

void Input::PointerDown(Vec2 p) { events_.push_back({Kind::Down, p, 0}); }
void Input::PointerUp(Vec2 p) { events_.push_back({Kind::Up, p, 0}); }
void Input::PressNode(uint64_t id) { events_.push_back({Kind::Press, {}, id}); }
void Input::ReleaseNode(uint64_t id) { events_.push_back({Kind::Release, {}, id}); }
void Input::ClickNode(uint64_t id) { events_.push_back({Kind::Click, {}, id}); }

bool Input::Contains(const Node& node, Vec2 p) {
  Transform inv;
  // A node whose transform cannot be inverted is never hit. The box is centred on the local
  // origin, edges included: at width 100, x = 50 hits and 51 misses.
  if (!node.WorldTransform().Invert(inv)) return false;
  Vec2 local = inv.Apply(p);
  return std::fabs(local.x) <= 0.5f * node.size.x && std::fabs(local.y) <= 0.5f * node.size.y;
}

Node* Input::HitTest(Scene& scene, Vec2 p) {
  Node* hit = nullptr;
  std::function<void(Node&)> walk = [&](Node& n) {
    for (auto& c : n.Children()) {
      if (!c->IsAlive() || !c->active) continue;
      // Overwritten, not returned: nodes visited later lie on top, so a child beats its parent.
      if (c->button && c->button->interactable && Contains(*c, p)) hit = c.get();
      walk(*c);
    }
  };
  walk(scene.Root());
  return hit;
}

namespace {
Button* LiveButton(Scene& scene, uint64_t id) {
  Node* n = scene.FindById(id);
  if (!n || !n->ActiveInHierarchy() || !n->button || !n->button->interactable) return nullptr;
  return &*n->button;
}
void Call(const std::function<void()>& f) {
  if (f) f();
}
}  // namespace

void Input::Dispatch(Scene& scene) {
  std::vector<Event> events;
  // Events queued by a handler land in the emptied queue and wait for the next Dispatch.
  events.swap(events_);
  for (const Event& e : events) {
    switch (e.kind) {
      case Kind::Down: {
        Node* n = HitTest(scene, e.pos);
        held_ = n ? n->Id() : 0;
        if (Button* b = held_ ? LiveButton(scene, held_) : nullptr) {
          b->pressed = true;
          Call(b->onPress);
        }
        break;
      }
      case Kind::Up: {
        uint64_t id = held_;
        held_ = 0;
        Button* b = id ? LiveButton(scene, id) : nullptr;
        if (!b) break;
        b->pressed = false;
        Call(b->onRelease);
        // The handler may have removed or hidden the button; look again before the click.
        Node* n = scene.FindById(id);
        if (n && LiveButton(scene, id) && Contains(*n, e.pos)) Call(n->button->onClick);
        break;
      }
      // Node events leave held_ alone, and a Release brings no click; that takes its own Click
      // event.
      case Kind::Press:
        if (Button* b = LiveButton(scene, e.node)) {
          b->pressed = true;
          Call(b->onPress);
        }
        break;
      case Kind::Release:
        if (Button* b = LiveButton(scene, e.node)) {
          b->pressed = false;
          Call(b->onRelease);
        }
        break;
      case Kind::Click:
        if (Button* b = LiveButton(scene, e.node)) Call(b->onClick);
        break;
    }
  }
}

}  // namespace platform
