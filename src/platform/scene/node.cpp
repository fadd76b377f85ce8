// SPDX-License-Identifier: MIT
#include "platform/scene/node.h"

#include "platform/scene/scene.h"

namespace platform {

// Answers questions about a node's place in the tree by following parent_ upwards and children_
// downwards. Active state is cached per node against a thread-wide change counter, while paths and
// world transforms are built afresh on each call. Searches pass over dead children together with
// everything beneath them.
Scene& Behaviour::GetScene() const { return node_->GetScene(); }
Engine& Behaviour::GetEngine() const { return node_->GetScene().GetEngine(); }

Node::Node(Scene& scene, uint64_t id, std::string nodeName) : scene_(&scene), id_(id), name(std::move(nodeName)) {}

Node::~Node() = default;

// Starts at 1 while a node's activeSeen_ starts at 0, so the first query on a live new node works
// out the chain instead of trusting the unset cache.
thread_local uint64_t ActiveFlag::changes_ = 1;

bool Node::ActiveInHierarchy() const {
  if (dead_) return false;
  const uint64_t changes = ActiveFlag::Changes();
  if (activeSeen_ != changes) {
    chainActive_ = active && (!parent_ || parent_->ActiveInHierarchy());
    activeSeen_ = changes;
  }
  return chainActive_;
}

std::string Node::Path() const {
  if (!parent_) return name;
  std::string parentPath = parent_->Path();
  return parentPath.empty() ? name : parentPath + "/" + name;
}

Transform Node::WorldTransform() const {
  Transform t = LocalTransform();
  for (const Node* p = parent_; p; p = p->parent_) t = p->LocalTransform() * t;
  return t;
}

bool Node::PathEndsWith(std::string_view tail) const {
  const Node* n = this;
  while (true) {
    size_t slash = tail.rfind('/');
    std::string_view last = slash == std::string_view::npos ? tail : tail.substr(slash + 1);
    // Whole names are compared from the last one up: for "Panel/Icon" this node must be Icon and
    // its parent Panel, while "nel/Icon" fails at that parent.
    if (!n || n->name != last) return false;
    if (slash == std::string_view::npos) return true;
    tail = tail.substr(0, slash);
    n = n->parent_;
  }
}

Node* Node::Find(std::string_view nameOrTail, bool activeOnly) {
  for (auto& c : children_) {
    if (c->dead_) continue;
    if (activeOnly && !c->active) continue;
    if (c->PathEndsWith(nameOrTail)) return c.get();
    if (Node* found = c->Find(nameOrTail, activeOnly)) return found;
  }
  return nullptr;
}

Node* Node::Child(std::string_view childName) const {
  for (auto& c : children_)
    if (!c->dead_ && c->name == childName) return c.get();
  return nullptr;
}

std::vector<Node*> Node::FindAllWithTag(std::string_view wantedTag) {
  std::vector<Node*> out;
  std::function<void(Node&)> walk = [&](Node& n) {
    for (auto& c : n.children_) {
      if (c->dead_) continue;
      if (c->tag == wantedTag) out.push_back(c.get());
      walk(*c);
    }
  };
  walk(*this);
  return out;
}

void Node::AttachBehaviour(std::unique_ptr<Behaviour> b) {
  // GetScene and GetEngine dereference node_, so it is set before the scene is told of the
  // behaviour.
  b->node_ = this;
  Behaviour* raw = b.get();
  behaviours_.push_back(std::move(b));
  scene_->OnBehaviourAttached(raw);
}

}  // namespace platform
