// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/behaviour.h"
#include "platform/base/vec2.h"

namespace platform {

class Scene;

struct Color {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  constexpr bool operator==(const Color&) const = default;
};

// A picture drawn over the node's layout size; `picture` names a texture made by the art code.
struct Sprite {
  std::string picture;
  Color tint;
  bool visible = true;  // the picture can be hidden while the node stays active
};

enum class TextAlign { Left, Center, Right };
// Where the block of lines sits in the node's height: in the middle, or from the top down (so
// labels with one line and labels with two start on the same line).
enum class TextVAlign { Middle, Top };

// Rich text: supports <color=#RRGGBB>, <size=N>, <b> and line breaks.
struct Text {
  std::string content;
  float fontSize = 28;
  Color color;
  TextAlign align = TextAlign::Center;
  TextVAlign valign = TextVAlign::Middle;
  bool wrap = true;      // wrap inside the node's layout width
  bool outline = false;  // dark outline for text drawn over the battle field
  // May first show a frame after its node does (a number floating up from a hit): a page then
  // makes it after the frame instead of in it.
  bool mayWait = false;
};

// Horizontal bar filled from the left by `fill` (0..1).
struct FillBar {
  float fill = 1.0f;
  Color back{40, 30, 50, 220};
  Color front{90, 220, 90, 255};
};

struct Button {
  std::function<void()> onClick;
  std::function<void()> onPress;
  std::function<void()> onRelease;
  bool interactable = true;
  bool pressed = false;  // shown as a pressed state while the pointer holds it
};

// Makes the node a scrolling viewport: its first child is the content, moved along the axis by
// drags and the mouse wheel and kept covering the viewport. Children are clipped to the viewport.
struct ScrollArea {
  enum class Axis { Horizontal, Vertical };
  Axis axis = Axis::Horizontal;
  float dragThreshold = 12;  // canvas units a press must move along the axis before it becomes a drag
};

// Trigger area for contacts. Size is in the node's local units and follows its world scale.
struct Collider {
  enum class Shape { Box, Circle };
  Shape shape = Shape::Box;
  Vec2 size;         // box: width and height
  float radius = 0;  // circle
  uint16_t category = 1;
  uint16_t mask = 0xFFFF;
};

// A node's own active flag. It reads and assigns as a bool; a change is counted, so that a node
// can keep whether its whole chain of parents is active and look again only after some flag
// changed (per thread: a scene lives on one).
class ActiveFlag {
 public:
  ActiveFlag(bool value = true) : value_(value) {}  // NOLINT(google-explicit-constructor): reads as a bool
  ActiveFlag(const ActiveFlag&) = delete;
  ActiveFlag& operator=(const ActiveFlag& other) { return *this = other.value_; }
  ActiveFlag& operator=(bool value) {
    if (value != value_) {
      value_ = value;
      ++changes_;
    }
    return *this;
  }
  operator bool() const { return value_; }  // NOLINT(google-explicit-constructor)
  // Bumped by every change of any flag on this thread.
  static uint64_t Changes() { return changes_; }

 private:
  bool value_;
  static thread_local uint64_t changes_;
};

class Node {
 public:
  Node(Scene& scene, uint64_t id, std::string name);
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  ~Node();

  uint64_t Id() const { return id_; }
  Scene& GetScene() const { return *scene_; }
  Node* Parent() const { return parent_; }
  const std::vector<std::unique_ptr<Node>>& Children() const { return children_; }

  // What the drawing walk reads of every node in every frame comes first, in as few cache lines as
  // can be; the rest follows.
 private:
  Scene* scene_;
  uint64_t id_;
  Node* parent_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  bool dead_ = false;
  // Whether this node and every parent have their flag on, as of ActiveFlag::Changes() ==
  // activeSeen_. Removal is checked apart: a removed node's whole subtree is marked dead with it.
  mutable bool chainActive_ = false;
  mutable uint64_t activeSeen_ = 0;

 public:
  ActiveFlag active = true;
  // Children are drawn (and hit) only inside this node's layout rectangle (turning ignored).
  bool clipChildren = false;
  // Set by the layout on back layers that rarely change (backdrops, bars' art): the software
  // renderer keeps those that come first in draw order as one picture.
  bool staticLayer = false;
  Vec2 position;       // local, layout units, y up
  float rotation = 0;  // degrees about the axis facing the viewer, counter-clockwise
  Vec2 scale{1, 1};
  Vec2 size;  // layout width and height
  std::string name;

  std::optional<Sprite> sprite;
  std::optional<Text> text;
  std::optional<FillBar> bar;
  std::optional<Button> button;
  std::string tag;
  std::optional<Collider> collider;
  std::optional<ScrollArea> scroll;

  // Alive until removed; a removed node is no longer found, hit or updated.
  bool IsAlive() const { return !dead_; }
  bool ActiveInHierarchy() const;
  std::string Path() const;

  Transform LocalTransform() const { return Transform::From(position, rotation, scale); }
  Transform WorldTransform() const;
  Vec2 WorldPosition() const { return WorldTransform().Origin(); }

  // First live descendant (depth first, tree order) whose name matches, or whose path ends with
  // the '/'-separated tail given.
  Node* Find(std::string_view nameOrTail, bool activeOnly = false);
  Node* Child(std::string_view childName) const;
  // Every live descendant carrying the tag.
  std::vector<Node*> FindAllWithTag(std::string_view wantedTag);

  template <class B, class... Args>
  B& AddBehaviour(Args&&... args) {
    auto owned = std::make_unique<B>(std::forward<Args>(args)...);
    B& ref = *owned;
    AttachBehaviour(std::move(owned));
    return ref;
  }
  template <class B>
  B* GetBehaviour() const {
    for (auto& b : behaviours_)
      if (auto* p = dynamic_cast<B*>(b.get())) return p;
    return nullptr;
  }
  template <class B>
  B* GetBehaviourInChildren() {
    if (auto* b = GetBehaviour<B>()) return b;
    for (auto& c : children_)
      if (c->IsAlive())
        if (auto* b = c->template GetBehaviourInChildren<B>()) return b;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Behaviour>>& Behaviours() const { return behaviours_; }

 private:
  friend class Scene;
  friend class Physics;
  void AttachBehaviour(std::unique_ptr<Behaviour> b);
  bool PathEndsWith(std::string_view tail) const;

  std::vector<std::unique_ptr<Behaviour>> behaviours_;
  void* pool_ = nullptr;     // the pooled template it was made from (Scene's), or null
  void* physics_ = nullptr;  // its trigger body (Physics')
};

}  // namespace platform
