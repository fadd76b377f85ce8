// SPDX-License-Identifier: MIT
#include "platform/input/input.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/scene/scene.h"

namespace platform {

void Input::PointerDown(Vec2 p) { events_.push_back({Kind::Down, p, 0}); }
void Input::PointerUp(Vec2 p) { events_.push_back({Kind::Up, p, 0}); }
void Input::PointerMove(Vec2 p) { events_.push_back({Kind::Move, p, 0}); }
void Input::Wheel(Vec2 p, float steps) { events_.push_back({Kind::Wheel, p, 0, steps}); }
void Input::PressNode(uint64_t id) { events_.push_back({Kind::Press, {}, id}); }
void Input::ReleaseNode(uint64_t id) { events_.push_back({Kind::Release, {}, id}); }
void Input::ClickNode(uint64_t id) { events_.push_back({Kind::Click, {}, id}); }
void Input::PressKey(Key key) { events_.push_back({Kind::Key, {}, 0, 0, key}); }

bool Input::Contains(const Node& node, Vec2 p) {
  Transform inv;
  if (!node.WorldTransform().Invert(inv)) return false;
  Vec2 local = inv.Apply(p);
  return std::fabs(local.x) <= 0.5f * node.size.x && std::fabs(local.y) <= 0.5f * node.size.y;
}

namespace {
// The last node in draw order that passes `wanted`, skipping what a clipping parent hides.
template <class Pred>
Node* TopMost(Scene& scene, Vec2 p, Pred wanted) {
  Node* hit = nullptr;
  std::function<void(Node&)> walk = [&](Node& n) {
    for (auto& c : n.Children()) {
      if (!c->IsAlive() || !c->active) continue;
      if (wanted(*c)) hit = c.get();
      if (c->clipChildren && !Input::Contains(*c, p)) continue;
      walk(*c);
    }
  };
  walk(scene.Root());
  return hit;
}
}  // namespace

Node* Input::HitTest(Scene& scene, Vec2 p) {
  return TopMost(scene, p, [&](Node& n) { return n.button && n.button->interactable && Contains(n, p); });
}

Node* Input::ScrollTest(Scene& scene, Vec2 p) {
  // A view drawn over a list (its backdrop is a button) keeps the wheel and drags off the list;
  // a button inside the list still scrolls it.
  Node* top = TopMost(scene, p, [&](Node& n) {
    return (n.scroll.has_value() || (n.button && n.button->interactable)) && Contains(n, p);
  });
  for (Node* n = top; n; n = n->Parent())
    if (n->scroll.has_value() && Contains(*n, p)) return n;
  return nullptr;
}

void Input::ScrollBy(Node& viewport, float d) {
  Node* content = nullptr;
  for (auto& c : viewport.Children())
    if (c->IsAlive()) {
      content = c.get();
      break;
    }
  if (!content) return;
  const bool vertical = viewport.scroll && viewport.scroll->axis == ScrollArea::Axis::Vertical;
  float& at = vertical ? content->position.y : content->position.x;
  // Content smaller than the viewport stays where it was laid out, in the middle.
  const float slack =
      std::max(0.0f, 0.5f * (vertical ? content->size.y - viewport.size.y : content->size.x - viewport.size.x));
  at = std::clamp(at + d, -slack, slack);
}

namespace {
bool Vertical(const Node& viewport) { return viewport.scroll->axis == ScrollArea::Axis::Vertical; }
// The pointer's travel along the viewport's axis.
float Along(const Node& viewport, Vec2 from, Vec2 to) { return Vertical(viewport) ? to.y - from.y : to.x - from.x; }
}  // namespace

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
  events.swap(events_);
  for (const Event& e : events) {
    switch (e.kind) {
      case Kind::Down: {
        pointerDown_ = true;
        dragging_ = false;
        downPos_ = lastPos_ = e.pos;
        Node* viewport = ScrollTest(scene, e.pos);
        scroller_ = viewport ? viewport->Id() : 0;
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
        pointerDown_ = false;
        scroller_ = 0;
        if (dragging_) {
          dragging_ = false;
          break;
        }
        Button* b = id ? LiveButton(scene, id) : nullptr;
        if (!b) break;
        b->pressed = false;
        Call(b->onRelease);
        // The handler may have removed or hidden the button; look again before the click.
        Node* n = scene.FindById(id);
        if (n && LiveButton(scene, id) && Contains(*n, e.pos)) Call(n->button->onClick);
        break;
      }
      case Kind::Move: {
        if (!pointerDown_) break;
        Node* viewport = scroller_ ? scene.FindById(scroller_) : nullptr;
        if (!viewport || !viewport->ActiveInHierarchy()) break;
        if (!dragging_ && std::fabs(Along(*viewport, downPos_, e.pos)) >= viewport->scroll->dragThreshold) {
          // The press turns into a drag: the button it started on is let go without a click.
          dragging_ = true;
          lastPos_ = downPos_;
          if (Button* b = held_ ? LiveButton(scene, held_) : nullptr) {
            b->pressed = false;
            Call(b->onRelease);
          }
          held_ = 0;
        }
        if (dragging_) {
          ScrollBy(*viewport, Along(*viewport, lastPos_, e.pos));
          lastPos_ = e.pos;
        }
        break;
      }
      case Kind::Wheel:
        // Towards the start: the left end of a row, the top of a column (whose content then
        // moves down).
        if (Node* viewport = ScrollTest(scene, e.pos))
          ScrollBy(*viewport, (Vertical(*viewport) ? -60.0f : 60.0f) * e.amount);
        break;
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
      case Kind::Key:
        if (onKey) onKey(e.key);
        break;
    }
  }
}

}  // namespace platform
