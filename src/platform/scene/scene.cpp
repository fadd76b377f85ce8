#include "platform/scene/scene.h"

#include <algorithm>

namespace platform {

Scene::Scene(Engine* engine) : engine_(engine) {
  root_ = std::make_unique<Node>(*this, nextId_++, "");
  nodesById_[root_->Id()] = root_.get();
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
  nodesById_[ref.Id()] = &ref;
  parent.children_.push_back(std::move(node));
  for (auto& listener : createListeners_) listener(ref);
  return ref;
}

Node* Scene::FindById(uint64_t id) const {
  auto it = nodesById_.find(id);
  if (it == nodesById_.end() || !it->second->IsAlive()) return nullptr;
  return it->second;
}

void Scene::RegisterTemplate(std::string name, TemplateBuilder builder) {
  templates_[std::move(name)] = std::move(builder);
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
  Node& node = CreateNode(area, std::string(templateName));
  node.position = position;
  if (it != templates_.end()) it->second(node);
  return node;
}

void Scene::OnBehaviourAttached(Behaviour* b) {
  behaviours_.push_back(b);
  unstarted_.push_back({b, kOwnStart});
}

void Scene::QueueStart(Behaviour& owner, uint32_t ticket) { unstarted_.push_back({&owner, ticket}); }

void Scene::AddDestroyListener(std::function<void(Node&)> listener) {
  destroyListeners_.push_back(std::move(listener));
}

void Scene::AddCreateListener(std::function<void(Node&)> listener) {
  createListeners_.push_back(std::move(listener));
}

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
  nodesById_.erase(node.Id());
  for (auto& c : node.children_) Unmap(*c);
}

void Scene::Sweep() {
  if (deadRoots_.empty()) return;
  behaviours_.erase(std::remove_if(behaviours_.begin(), behaviours_.end(), [](Behaviour* b) { return b->dead_; }),
                    behaviours_.end());
  unstarted_.erase(std::remove_if(unstarted_.begin(), unstarted_.end(),
                                  [](const PendingStart& p) { return p.behaviour->dead_; }),
                   unstarted_.end());
  // Only the parents of removed subtrees need compacting; a parent that died too goes with its own.
  std::vector<Node*> parents;
  for (Node* dead : deadRoots_) {
    Unmap(*dead);
    if (!dead->parent_->dead_) parents.push_back(dead->parent_);
  }
  deadRoots_.clear();
  std::sort(parents.begin(), parents.end());
  parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
  for (Node* parent : parents) {
    auto& kids = parent->children_;
    kids.erase(std::remove_if(kids.begin(), kids.end(), [](const std::unique_ptr<Node>& c) { return c->dead_; }),
               kids.end());
  }
}

}  // namespace platform
