// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/scene/node.h"
#include "platform/scene/scene.h"

// Small helpers that views use to change their labels and pieces; a missing node is skipped so a
// layout without an optional piece still runs.
namespace platform {

inline void SetText(Node* node, const std::string& text) {
  if (!node) return;
  if (!node->text) node->text.emplace();
  node->text->content = text;
}

inline void SetActive(Node* node, bool active) {
  if (node) node->active = active;
}

inline void SetTextColor(Node* node, Color color) {
  if (node && node->text) node->text->color = color;
}

inline void SetPicture(Node* node, const std::string& picture) {
  if (!node) return;
  if (!node->sprite) node->sprite.emplace();
  node->sprite->picture = picture;
}

// Binds a button's click. Buttons live inside the object they serve and die with it, so the
// handler may hold that object; a missing node (or one without a button) is skipped.
inline void OnClick(Node* node, std::function<void()> handler) {
  if (node && node->button) node->button->onClick = std::move(handler);
}

inline bool Showing(const Node* node) { return node && node->ActiveInHierarchy(); }

// A routine holds ids, never pointers: after each co_await it looks its object up again with this,
// and gets null when the node (or the behaviour) has gone in the meantime.
template <class B>
B* FindBehaviour(Scene& scene, uint64_t nodeId) {
  Node* node = scene.FindById(nodeId);
  if (!node || !node->IsAlive()) return nullptr;
  B* b = node->GetBehaviour<B>();
  return b && b->IsAlive() ? b : nullptr;
}

}  // namespace platform
