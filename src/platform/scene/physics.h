// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/base/vec2.h"

namespace platform {

class Scene;
class Node;

// Trigger contacts: every collider is a sensor area that follows its node. Each frame the
// overlapping pairs are found among the category pairs whose filter bits accept each other (so
// pairs that nothing reacts to are never looked at), tested exactly with Box2D's shape overlap
// test, and each pair that starts to touch is reported once to both objects, the older first.
//
// Box2D's world is not used: it lists every overlapping pair of proxies before filtering, and
// skill effects overlap each other by the thousand, which made its broad phase the cost of a frame.
class Physics {
 public:
  explicit Physics(Scene& scene);
  ~Physics();
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  // Moves every collider to its node, then tells both objects of each contact that began.
  void Step();
  size_t BodyCount() const { return bodies_.size(); }
  size_t TouchingCount() const { return touching_.size(); }

 private:
  struct Body;  // holds Box2D's shapes, so it is defined where Box2D is included
  void Sync();
  using Pairs = std::vector<std::pair<uint64_t, uint64_t>>;  // sorted, (older id, newer id)
  void FindPairs(Pairs& out);
  void SortPairs(Pairs& pairs);
  void Report(const std::vector<std::pair<uint64_t, uint64_t>>& begun);

  Scene& scene_;
  std::vector<std::unique_ptr<Body>> bodies_;  // creation order, so runs repeat exactly
  std::vector<std::unique_ptr<Body>> spare_;   // bodies of removed nodes, for the next ones
  // Nodes made since the last step: their templates may have given them a collider. A collider
  // is part of an object's build; one added to an older node later is not picked up.
  std::vector<uint64_t> created_;
  Pairs touching_;
  Pairs now_;
  Pairs begun_;
  std::vector<uint64_t> keys_;
  const Node* chainOf_ = nullptr;  // during Sync: the parent whose chain of transforms is in chain_
  std::vector<Transform> chain_;
  bool anyRemoved_ = false;
  std::vector<std::vector<Body*>> byCategory_;  // live bodies per category bit
};

}  // namespace platform
