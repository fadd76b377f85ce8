// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/scene/node.h"

// Views find the nodes of their looks by name. A look is free to change, so a renamed or dropped
// node must not go unnoticed: every lookup here notes a miss on the scene (Scene::MissingNodes),
// and a test that builds every view fails on any note. At run time a miss only leaves a null, and
// the view carries on without that piece (the helpers in node_helpers.h skip nulls).
namespace platform {

// A view's field and the name (or '/'-separated path tail) of the node its look gives it.
template <class View>
struct NodeField {
  const char* name;
  Node* View::*field;
};

// The node as Node::Find gives it, or null with the miss noted.
Node* FindNeeded(Node& root, std::string_view name);

// Binds one view's nodes under its root and keeps the names it could not find.
class NodeBinder {
 public:
  explicit NodeBinder(Node& root) : root_(root) {}

  Node* Find(std::string_view name);
  template <class View>
  void Fields(View& view, std::span<const NodeField<std::type_identity_t<View>>> fields) {
    for (const NodeField<View>& f : fields) view.*f.field = Find(f.name);
  }
  template <class View>
  void Fields(View& view, std::initializer_list<NodeField<std::type_identity_t<View>>> fields) {
    Fields(view, std::span<const NodeField<View>>(fields.begin(), fields.size()));
  }
  // The node's button; null when the node is missing or carries no button (both are noted).
  Button* FindButton(std::string_view name);
  // Sets the button's click; a missing button is noted and skipped.
  void OnClick(std::string_view name, std::function<void()> handler);

  const std::vector<std::string>& Missing() const { return missing_; }

 private:
  void Note(std::string what);

  Node& root_;
  std::vector<std::string> missing_;
};

// Points each field at its node; returns the names not found (their fields are null).
template <class View>
std::vector<std::string> BindByName(Node& root, View& view,
                                    std::span<const NodeField<std::type_identity_t<View>>> fields) {
  NodeBinder binder(root);
  binder.Fields(view, fields);
  return binder.Missing();
}
template <class View>
std::vector<std::string> BindByName(Node& root, View& view,
                                    std::initializer_list<NodeField<std::type_identity_t<View>>> fields) {
  return BindByName(root, view, std::span<const NodeField<View>>(fields.begin(), fields.size()));
}

}  // namespace platform
