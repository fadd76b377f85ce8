#pragma once

#include <cstdint>
#include <memory>
#include <map>
#include <utility>
#include <vector>

class b2World;
class b2Body;

namespace platform {

class Scene;
class Node;

// Trigger contacts on Box2D. Every collider is a sensor on an awake dynamic body without gravity,
// moved to its node's world transform before each step: Box2D makes no contacts between static or
// kinematic bodies, and a sleeping body that is teleported reports nothing.
class Physics {
 public:
  explicit Physics(Scene& scene);
  ~Physics();
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  // Syncs bodies with their nodes, steps the world and tells both objects of each new contact.
  void Step();
  size_t BodyCount() const { return bodies_.size(); }

 private:
  struct BodyInfo {
    b2Body* body = nullptr;
    float scaleX = 0, scaleY = 0;  // the world scale its fixture was built for
    bool enabled = true;
  };
  class Listener;
  void SyncBodies();
  void Release(Node& node);
  void BuildFixture(Node& node, BodyInfo& info, float sx, float sy);

  Scene& scene_;
  std::unique_ptr<b2World> world_;
  std::unique_ptr<Listener> listener_;
  std::map<uint64_t, BodyInfo> bodies_;  // by node id: creation order, so runs repeat exactly
  std::vector<std::pair<uint64_t, uint64_t>> begun_;
  // Nodes made since the last step: their templates may have given them a collider. A collider
  // is part of an object's build; one added to an older node later is not picked up.
  std::vector<uint64_t> created_;
};

}  // namespace platform
