// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/engine.h"

namespace {

using platform::Behaviour;
using platform::Collider;
using platform::Engine;
using platform::Node;

// Runs whole engine frames and checks which collider pairs are reported as new contacts. Each body
// carries a behaviour that writes "receiver<-other" to a shared log, so one contact between two
// listening bodies gives two entries. Tests move, destroy, hide or scale bodies between frames and
// then read the log. A body's first frame reports no contacts for it, so tests spend one frame
// before expecting any.
struct ContactLog : Behaviour {
  const char* TypeName() const override { return "ContactLog"; }
  // Not owned, and used without a null check, so it must be set before the first contact; Body
  // does this.
  std::vector<std::string>* log = nullptr;
  bool removeOther = false;
  void OnTriggerEnter(Node& other) override {
    log->push_back(GetNode().name + "<-" + other.name);
    if (removeOther) GetScene().Destroy(other);
  }
};

Node& Body(Engine& e, const std::string& name, platform::Vec2 pos, uint16_t category, uint16_t mask,
           std::vector<std::string>& log) {
  Node& n = e.GetScene().CreateNode(e.GetScene().Root(), name);
  n.position = pos;
  // Unscaled boxes are 20 wide, so two of them level with each other overlap when their centres
  // are less than 20 apart.
  n.collider = Collider{Collider::Shape::Box, {20, 20}, 0, category, mask};
  n.AddBehaviour<ContactLog>().log = &log;
  return n;
}

TEST(Physics, BeginContactTellsBothObjectsOnceWhileTheyOverlap) {
  Engine e;
  std::vector<std::string> log;
  Body(e, "hero", {0, 0}, 1, 2, log);
  Node& monster = Body(e, "monster", {100, 0}, 2, 1, log);
  e.Frame(1.0f / 60, false);
  EXPECT_TRUE(log.empty());
  monster.position = {15, 0};
  e.Frame(1.0f / 60, false);
  EXPECT_EQ(log, (std::vector<std::string>{"hero<-monster", "monster<-hero"}));
  e.Frame(1.0f / 60, false);  // still touching: no new contact
  EXPECT_EQ(log.size(), 2u);
  // A frame spent apart ends the contact, which is what lets the next overlap count as new.
  monster.position = {100, 0};
  e.Frame(1.0f / 60, false);
  monster.position = {10, 0};
  e.Frame(1.0f / 60, false);  // touching again: a new contact
  EXPECT_EQ(log.size(), 4u);
}

TEST(Physics, ANewObjectTakesPartOnlyAfterItsFirstFrame) {
  Engine e;
  std::vector<std::string> log;
  Body(e, "hero", {0, 0}, 1, 2, log);
  Body(e, "monster", {5, 0}, 2, 1, log);  // overlapping from the start
  e.Frame(1.0f / 60, false);              // their Start runs after this frame's contacts
  EXPECT_TRUE(log.empty());
  e.Frame(1.0f / 60, false);
  EXPECT_EQ(log, (std::vector<std::string>{"hero<-monster", "monster<-hero"}));
}

TEST(Physics, FilterBitsKeepUnwantedPairsApart) {
  Engine e;
  std::vector<std::string> log;
  Body(e, "a", {0, 0}, 1, 2, log);
  Body(e, "b", {5, 0}, 1, 2, log);  // same category, neither masks the other's
  // The first frame could not report a contact anyway; the second one tests the filter.
  e.Frame(1.0f / 60, false);
  e.Frame(1.0f / 60, false);
  EXPECT_TRUE(log.empty());
}

TEST(Physics, RemovedObjectsAreNeverReported) {
  Engine e;
  std::vector<std::string> log;
  Node& hero = Body(e, "hero", {0, 0}, 1, 2, log);
  hero.GetBehaviour<ContactLog>()->removeOther = true;
  Node& m1 = Body(e, "m1", {300, 0}, 2, 1, log);
  Node& gone = Body(e, "m2", {100, 0}, 2, 1, log);
  e.Frame(1.0f / 60, false);
  m1.position = {5, 0};
  // Destroyed before it is moved onto the hero, so the overlap exists only for a node already
  // marked for removal.
  e.GetScene().Destroy(gone);
  gone.position = {0, 0};
  e.Frame(1.0f / 60, false);
  // The hero removed m1 in its handler, so m1 is not told.
  EXPECT_EQ(log, (std::vector<std::string>{"hero<-m1"}));
}

TEST(Physics, InactiveCollidersTakeNoPartAndScaleChangesTheShape) {
  Engine e;
  std::vector<std::string> log;
  Body(e, "hero", {0, 0}, 1, 2, log);
  Node& m = Body(e, "m", {35, 0}, 2, 1, log);
  m.active = false;
  e.Frame(1.0f / 60, false);
  m.active = true;
  e.Frame(1.0f / 60, false);
  EXPECT_TRUE(log.empty());  // 20-wide boxes 35 apart do not touch
  // Half widths are now 30 and 10, and their sum of 40 exceeds the distance of 35.
  m.scale = {3, 3};          // now 60 wide: reaches the hero
  e.Frame(1.0f / 60, false);
  EXPECT_EQ(log.size(), 2u);
}

}  // namespace
