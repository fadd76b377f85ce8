// SPDX-License-Identifier: MIT
#include "platform/scene/scene.h"

#include <algorithm>

namespace platform {

Scene::Scene(Engine* engine) : engine_(engine) {
  root_ = std::make_unique<Node>(*this, nextId_++, "");
  nodesById_.Insert(root_->Id(), root_.get());
}

Scene::~Scene() {
  // Behaviours may refer to each other; clear the list first so nothing runs during teardown.
  behaviours_.clear();
  root_.reset();
}

Node& Scene::CreateNode(Node& parent, std::string name) {
  auto node = std::make_unique<Node>(*this, nextId_++, std::move(name));
  node->parent_ = &parent;
  Node& ref = *node;
  nodesById_.Insert(ref.Id(), &ref);
  parent.children_.push_back(std::move(node));
  for (auto& listener : createListeners_) listener(ref);
  return ref;
}

Node* Scene::FindById(uint64_t id) const {
  Node* node = nodesById_.Find(id);
  return node && node->IsAlive() ? node : nullptr;
}

void Scene::RegisterTemplate(std::string name, TemplateBuilder builder) {
  Template t;
  t.build = std::move(builder);
  templates_[std::move(name)] = std::move(t);
}

void Scene::RegisterPooledTemplate(std::string name, TemplateBuilder builder) {
  Template t;
  t.build = std::move(builder);
  t.pooled = true;
  templates_[std::move(name)] = std::move(t);
}

bool Scene::HasTemplate(std::string_view name) const { return templates_.find(name) != templates_.end(); }

std::vector<std::string> Scene::TemplateNames() const {
  std::vector<std::string> names;
  for (const auto& entry : templates_) names.push_back(entry.first);
  return names;
}

void Scene::NoteMissingNode(std::string_view rootName, std::string_view name) {
  std::string entry = std::string(rootName) + ": " + std::string(name);
  // A broken look is met again each time its view opens: one entry is enough.
  if (std::find(missingNodes_.begin(), missingNodes_.end(), entry) == missingNodes_.end())
    missingNodes_.push_back(std::move(entry));
}

Node& Scene::Instantiate(std::string_view templateName, Node& area, Vec2 position) {
  auto it = templates_.find(templateName);
  if (it != templates_.end() && it->second.pooled) {
    Template& t = it->second;
    if (!t.prototype) {
      if (!prototypes_) prototypes_ = std::make_unique<Scene>();
      t.prototype = &prototypes_->CreateNode(prototypes_->Root(), std::string(templateName));
      t.build(*t.prototype);
    }
    if (!t.spare.empty()) {
      std::unique_ptr<Node> owned = std::move(t.spare.back());
      t.spare.pop_back();
      Node& node = *owned;
      area.children_.push_back(std::move(owned));
      Revive(node, area, *t.prototype);
      node.position = position;
      return node;
    }
  }
  Node& node = CreateNode(area, std::string(templateName));
  node.position = position;
  if (it != templates_.end()) {
    it->second.build(node);
    if (it->second.pooled) node.pool_ = &it->second;
  }
  return node;
}

bool Scene::Reusable(const Node& node, const Node& prototype) const {
  if (node.children_.size() != prototype.children_.size() || node.behaviours_.size() != prototype.behaviours_.size())
    return false;
  for (size_t i = 0; i < node.children_.size(); ++i)
    if (!Reusable(*node.children_[i], *prototype.children_[i])) return false;
  return true;
}

// What CreateNode and the builder would have done, in their order: the ids go down the tree as
// the builder makes the nodes, each node is announced before its fields are filled in, and the
// behaviours join the creation order as new ones.
void Scene::Revive(Node& node, Node& parent, const Node& prototype) {
  node.id_ = nextId_++;
  node.parent_ = &parent;
  node.dead_ = false;
  node.activeSeen_ = 0;
  nodesById_.Insert(node.id_, &node);
  for (auto& listener : createListeners_) listener(node);
  node.name = prototype.name;
  node.tag = prototype.tag;
  node.position = prototype.position;
  node.rotation = prototype.rotation;
  node.scale = prototype.scale;
  node.size = prototype.size;
  node.active = static_cast<bool>(prototype.active);
  node.sprite = prototype.sprite;
  node.text = prototype.text;
  node.bar = prototype.bar;
  node.button = prototype.button;
  node.collider = prototype.collider;
  node.scroll = prototype.scroll;
  node.clipChildren = prototype.clipChildren;
  node.staticLayer = prototype.staticLayer;
  for (size_t i = 0; i < node.children_.size(); ++i) Revive(*node.children_[i], node, *prototype.children_[i]);
  for (size_t i = 0; i < node.behaviours_.size(); ++i) {
    Behaviour* b = node.behaviours_[i].get();
    b->ResetTo(*prototype.behaviours_[i]);
    b->dead_ = false;
    b->started_ = false;
    OnBehaviourAttached(b);
  }
}

void Scene::OnBehaviourAttached(Behaviour* b) {
  behaviours_.push_back(b);
  unstarted_.push_back({b, kOwnStart});
}

void Scene::QueueStart(Behaviour& owner, uint32_t ticket) { unstarted_.push_back({&owner, ticket}); }

void Scene::AddDestroyListener(std::function<void(Node&)> listener) {
  destroyListeners_.push_back(std::move(listener));
}

void Scene::AddCreateListener(std::function<void(Node&)> listener) { createListeners_.push_back(std::move(listener)); }

void Scene::MarkDead(Node& node) {
  if (node.dead_) return;
  node.dead_ = true;
  for (auto& b : node.behaviours_) b->dead_ = true;
  for (auto& listener : destroyListeners_) listener(node);
  for (auto& c : node.children_) MarkDead(*c);
}

void Scene::Destroy(Node& node) {
  if (&node == root_.get() || node.dead_) return;
  MarkDead(node);
  deadRoots_.push_back(&node);
}

void Scene::RunBehaviours(float frameTime) {
  // Objects created during this phase start on the next frame.
  const size_t count = behaviours_.size();
  // Only what has not started is looked at; what waits under an inactive node keeps its place.
  const size_t pending = unstarted_.size();
  size_t kept = 0;
  for (size_t i = 0; i < pending; ++i) {
    const PendingStart entry = unstarted_[i];  // a copy: a Start may queue more and move the list
    Behaviour* b = entry.behaviour;
    if (b->dead_) continue;
    if (!b->node_->ActiveInHierarchy()) {
      unstarted_[kept++] = entry;
      continue;
    }
    if (entry.ticket == kOwnStart) {
      b->started_ = true;
      b->Start();
    } else {
      b->StartQueued(entry.ticket);
    }
  }
  unstarted_.erase(unstarted_.begin() + static_cast<std::ptrdiff_t>(kept),
                   unstarted_.begin() + static_cast<std::ptrdiff_t>(pending));
  for (size_t i = 0; i < count; ++i) {
    Behaviour* b = behaviours_[i];
    if (b->dead_ || !b->started_ || !b->node_->ActiveInHierarchy()) continue;
    b->Update(frameTime);
  }
}

void Scene::Unmap(Node& node) {
  nodesById_.Erase(node.Id());
  for (auto& c : node.children_) Unmap(*c);
}

void Scene::Sweep() {
  if (deadRoots_.empty()) return;
  behaviours_.erase(std::remove_if(behaviours_.begin(), behaviours_.end(), [](Behaviour* b) { return b->dead_; }),
                    behaviours_.end());
  unstarted_.erase(
      std::remove_if(unstarted_.begin(), unstarted_.end(), [](const PendingStart& p) { return p.behaviour->dead_; }),
      unstarted_.end());
  // Only the parents of removed subtrees need compacting; a parent that died too goes with its own.
  std::vector<Node*>& parents = sweptParents_;
  parents.clear();
  for (Node* dead : deadRoots_) {
    Unmap(*dead);
    if (!dead->parent_->dead_) parents.push_back(dead->parent_);
  }
  deadRoots_.clear();
  std::sort(parents.begin(), parents.end());
  parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
  for (Node* parent : parents) {
    auto& kids = parent->children_;
    size_t kept = 0;
    for (auto& kid : kids) {
      if (!kid->dead_) {
        if (&kids[kept] != &kid) kids[kept] = std::move(kid);
        ++kept;
        continue;
      }
      // A pooled object goes back whole; one that lost part of itself is freed.
      auto* pool = static_cast<Template*>(kid->pool_);
      if (pool && Reusable(*kid, *pool->prototype)) pool->spare.push_back(std::move(kid));
    }
    kids.resize(kept);
  }
}

}  // namespace platform
