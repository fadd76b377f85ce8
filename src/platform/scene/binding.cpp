// SPDX-License-Identifier: MIT
#include "platform/scene/binding.h"

#include <utility>

#include "platform/scene/scene.h"

namespace platform {

// Looks nodes up by name under a root and reports each miss to the scene, while NodeBinder also
// keeps its own list of misses for the caller.
Node* FindNeeded(Node& root, std::string_view name) {
  Node* node = root.Find(name);
  if (!node) root.GetScene().NoteMissingNode(root.name, name);
  return node;
}

Node* NodeBinder::Find(std::string_view name) {
  Node* node = root_.Find(name);
  if (!node) Note(std::string(name));
  return node;
}

Button* NodeBinder::FindButton(std::string_view name) {
  Node* node = Find(name);
  if (!node) return nullptr;
  if (!node->button) {
    Note(std::string(name) + " (not a button)");
    return nullptr;
  }
  return &*node->button;
}

void NodeBinder::OnClick(std::string_view name, std::function<void()> handler) {
  if (Button* button = FindButton(name)) button->onClick = std::move(handler);
}

void NodeBinder::Note(std::string what) {
  // The scene is told first, because the next line moves the string away. Repeated misses of one
  // name are each added to the list.
  root_.GetScene().NoteMissingNode(root_.name, what);
  missing_.push_back(std::move(what));
}

}  // namespace platform
