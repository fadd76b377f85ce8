// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

namespace platform {

class Node;
class Scene;
class Engine;

// A small piece of per-object logic. Frame order: button handlers, trigger contacts, Start of the
// objects new since the last frame, Update of live objects (both in creation order), timed
// routines, removals. An object created during the updates starts on the next frame.
class Behaviour {
 public:
  Behaviour() = default;
  virtual ~Behaviour() = default;

  // The name under which the dump lists the behaviour's fields.
  virtual const char* TypeName() const = 0;
  virtual void Start() {}
  virtual void Update(float frameTime) { (void)frameTime; }
  virtual void OnTriggerEnter(Node& other) { (void)other; }
  // A start queued with Scene::QueueStart: runs among the Starts of the frame's new objects, in
  // the order it was queued, once this behaviour's node is active.
  virtual void StartQueued(uint32_t ticket) { (void)ticket; }
  // Writes the behaviour's state fields under their own names.
  virtual void DumpFields(nlohmann::json& out) const { (void)out; }
  // A removed object of a pooled template is made again from its memory: its behaviours take the
  // fields of the template's own copy. Every behaviour of a pooled template overrides this.
  virtual void ResetTo(const Behaviour& prototype) { (void)prototype; }

  Node& GetNode() const { return *node_; }
  Scene& GetScene() const;
  Engine& GetEngine() const;
  bool IsAlive() const { return !dead_; }
  bool Started() const { return started_; }

 protected:
  // Copying a behaviour's fields leaves whose node it is and where it stands in its life alone.
  Behaviour(const Behaviour&) : Behaviour() {}
  // Copies nothing of its own, so assigning to itself is harmless too.
  Behaviour& operator=(const Behaviour&) { return *this; }  // NOLINT(bugprone-unhandled-self-assignment)

 private:
  friend class Node;
  friend class Scene;
  Node* node_ = nullptr;
  bool started_ = false;
  bool dead_ = false;
};

}  // namespace platform
