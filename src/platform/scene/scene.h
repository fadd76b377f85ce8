// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/scene/id_table.h"
#include "platform/scene/node.h"

namespace platform {

class Engine;

// Builds a node subtree (with its behaviours) into the given root node.
using TemplateBuilder = std::function<void(Node& root)>;

class Scene {
 public:
  explicit Scene(Engine* engine = nullptr);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Node& Root() { return *root_; }
  Engine& GetEngine() const { return *engine_; }
  bool HasEngine() const { return engine_ != nullptr; }

  Node& CreateNode(Node& parent, std::string name);
  // Named area lookup: the first live node with that name (or path tail).
  Node* Find(std::string_view nameOrTail, bool activeOnly = false) { return root_->Find(nameOrTail, activeOnly); }
  Node* FindById(uint64_t id) const;

  void RegisterTemplate(std::string name, TemplateBuilder builder);
  // A template of short-lived objects made by the hundred a second (hit flashes, skill effects,
  // damage numbers): a removed one keeps its memory and is made again from it, fields reset to a
  // copy the builder made once, instead of freeing and allocating. Each behaviour it has must
  // override Behaviour::ResetTo. Ids, creation order, Start order and tree order are those of a
  // new object.
  void RegisterPooledTemplate(std::string name, TemplateBuilder builder);
  bool HasTemplate(std::string_view name) const;
  std::vector<std::string> TemplateNames() const;
  // Creates an object from a template in `area` at `position` (area coordinates).
  Node& Instantiate(std::string_view templateName, Node& area, Vec2 position);

  // Marks the node and its subtree dead at once; memory is freed by Sweep at the end of the frame.
  void Destroy(Node& node);

  // Start (first frame) then Update of the objects that were live when the phase began.
  void RunBehaviours(float frameTime);
  void Sweep();

  // Called for every node that dies (physics and routines release what they hold).
  void AddDestroyListener(std::function<void(Node&)> listener);
  // Called for every new node, before its template has filled it in.
  void AddCreateListener(std::function<void(Node&)> listener);

  size_t LiveBehaviourCount() const { return behaviours_.size(); }

  // Queues `owner.StartQueued(ticket)` as if a new object had been made here: it runs in the
  // next Start phase, in creation order among the new objects' Starts (so whatever it draws from
  // the random source comes where such an object's Start would have drawn it).
  void QueueStart(Behaviour& owner, uint32_t ticket);
  // Takes the next node id without making a node: something that stands in for an object no
  // longer made keeps the ids of everything after it as they were.
  void SkipId() { ++nextId_; }

  // Nodes a view asked for by name and its look did not have (binding.h), once each, as
  // "root: name". Nothing reads this while playing; the bindings test refuses any entry.
  void NoteMissingNode(std::string_view rootName, std::string_view name);
  const std::vector<std::string>& MissingNodes() const { return missingNodes_; }

 private:
  friend class Node;
  void OnBehaviourAttached(Behaviour* b);
  struct Template;
  void MarkDead(Node& node);
  void Unmap(Node& node);
  bool Reusable(const Node& node, const Node& prototype) const;
  void Revive(Node& node, Node& parent, const Node& prototype);

  Engine* engine_;
  uint64_t nextId_ = 1;
  std::unique_ptr<Node> root_;
  IdTable nodesById_;
  struct Template {
    TemplateBuilder build;
    bool pooled = false;
    Node* prototype = nullptr;                 // in prototypes_, made at the first use
    std::vector<std::unique_ptr<Node>> spare;  // removed objects waiting to be made again
  };
  std::map<std::string, Template, std::less<>> templates_;
  std::unique_ptr<Scene> prototypes_;   // the pooled templates' own copies, never run
  std::vector<Behaviour*> behaviours_;  // creation order
  // What has not started yet, in creation order: the Start phase looks at these only.
  struct PendingStart {
    Behaviour* behaviour;
    uint32_t ticket;  // kOwnStart, or a start queued by the behaviour
  };
  static constexpr uint32_t kOwnStart = UINT32_MAX;
  std::vector<PendingStart> unstarted_;
  std::vector<std::function<void(Node&)>> destroyListeners_;
  std::vector<std::function<void(Node&)>> createListeners_;
  std::vector<Node*> deadRoots_;  // removed this frame, freed by Sweep
  std::vector<Node*> sweptParents_;
  std::vector<std::string> missingNodes_;
};

}  // namespace platform
