// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "platform/scene/engine.h"

namespace {

using platform::Behaviour;
using platform::Engine;
using platform::Node;

// Checks the frame loop and the node tree: when behaviours start and update, how nodes are found,
// switched off, removed and reused, and how transforms combine. The order tests give their
// behaviours a pointer to one shared log, run whole frames and compare the log with the expected
// order. A frame first starts new behaviours, then updates active ones, and destroyed nodes are
// gone when it ends. The log pointer has to be set before the first frame, because Start and
// Update write through it unchecked.
struct Recorder : Behaviour {
  const char* TypeName() const override { return "Recorder"; }
  std::vector<std::string>* log = nullptr;
  std::string id;
  void Start() override { log->push_back(id + ".Start"); }
  void Update(float) override { log->push_back(id + ".Update"); }
};

// Creates a node from inside an Update, when the frame's starts are already over, to show when
// such a latecomer gets its own Start. It logs on each update but creates the node once.
struct Spawner : Behaviour {
  const char* TypeName() const override { return "Spawner"; }
  std::vector<std::string>* log = nullptr;
  bool spawned = false;
  void Update(float) override {
    log->push_back("spawner.Update");
    if (spawned) return;
    spawned = true;
    auto& child = GetScene().CreateNode(GetScene().Root(), "late");
    // Adding a behaviour does not start it, so the log and the id can still be set afterwards.
    auto& r = child.AddBehaviour<Recorder>();
    r.log = log;
    r.id = "late";
  }
};

TEST(Scene, StartsThenUpdatesInCreationOrderAndLateObjectsWaitAFrame) {
  Engine e;
  std::vector<std::string> log;
  auto& a = e.GetScene().CreateNode(e.GetScene().Root(), "a");
  auto& ra = a.AddBehaviour<Recorder>();
  ra.log = &log;
  ra.id = "a";
  auto& s = e.GetScene().CreateNode(e.GetScene().Root(), "s");
  s.AddBehaviour<Spawner>().log = &log;
  e.Frame(1.0f / 60, false);
  EXPECT_EQ(log, (std::vector<std::string>{"a.Start", "a.Update", "spawner.Update"}));
  log.clear();
  e.Frame(1.0f / 60, false);
  // New objects' Start runs before this frame's updates.
  EXPECT_EQ(log, (std::vector<std::string>{"late.Start", "a.Update", "spawner.Update", "late.Update"}));
}

// Adds the queued start to what Recorder logs; the ticket number tells the separate requests
// apart.
struct Queuer : Recorder {
  void StartQueued(uint32_t ticket) override { log->push_back(id + ".queued" + std::to_string(ticket)); }
};

// A queued start takes its place among the new objects' Starts as an object made at that moment
// would, and waits with its owner while the owner's node is inactive.
TEST(Scene, QueuedStartsRunInCreationOrderAndWaitWhileInactive) {
  Engine e;
  platform::Scene& scene = e.GetScene();
  std::vector<std::string> log;
  // Returns the base type, but the object is a Queuer, so its StartQueued override is the one
  // called.
  auto make = [&](Node& parent, const char* id) -> Recorder& {
    auto& r = scene.CreateNode(parent, id).AddBehaviour<Queuer>();
    r.log = &log;
    r.id = id;
    return r;
  };
  auto& area = scene.CreateNode(scene.Root(), "area");
  Recorder& q = make(area, "q");
  // Gets the ordinary start of q out of the way, so the log below holds its queued starts alone.
  e.Frame(1.0f / 60, false);
  log.clear();
  make(scene.Root(), "a");
  scene.QueueStart(q, 1);
  make(scene.Root(), "b");
  scene.QueueStart(q, 2);
  e.Frame(1.0f / 60, false);
  // Starts follow the order of creation and queueing, but updates follow creation alone: q is the
  // oldest and updates first, although its first queued start came after a's.
  EXPECT_EQ(log, (std::vector<std::string>{"a.Start", "q.queued1", "b.Start", "q.queued2", "q.Update", "a.Update",
                                           "b.Update"}));
  log.clear();
  // Switching off the parent holds back both the queued start and the update of q, while c,
  // outside the area, starts as usual.
  area.active = false;
  scene.QueueStart(q, 3);
  make(scene.Root(), "c");
  e.Frame(1.0f / 60, false);
  EXPECT_EQ(log, (std::vector<std::string>{"c.Start", "a.Update", "b.Update", "c.Update"}));
  log.clear();
  area.active = true;
  // The held start is delivered in the first frame after the area is active again, still ahead of
  // the updates.
  e.Frame(1.0f / 60, false);
  EXPECT_EQ(log, (std::vector<std::string>{"q.queued3", "q.Update", "a.Update", "b.Update", "c.Update"}));
}

// Whether a node's chain is active is kept between calls: any flag that changes anywhere above it
// is seen at once, and so is a removal.
TEST(Scene, ActiveInHierarchyFollowsEveryChange) {
  Engine e;
  platform::Scene& scene = e.GetScene();
  Node& top = scene.CreateNode(scene.Root(), "top");
  Node& mid = scene.CreateNode(top, "mid");
  Node& leaf = scene.CreateNode(mid, "leaf");
  Node& other = scene.CreateNode(scene.Root(), "other");
  // Asked once before anything changes, so an answer is already being kept when the flags below
  // are switched.
  EXPECT_TRUE(leaf.ActiveInHierarchy());
  top.active = false;
  EXPECT_FALSE(leaf.ActiveInHierarchy());
  EXPECT_FALSE(mid.ActiveInHierarchy());
  other.active = false;  // an unrelated change leaves the answer as it is
  EXPECT_FALSE(leaf.ActiveInHierarchy());
  top.active = true;
  EXPECT_TRUE(leaf.ActiveInHierarchy());
  mid.active = false;
  mid.active = true;  // changed back
  EXPECT_TRUE(leaf.ActiveInHierarchy());
  leaf.active = false;
  EXPECT_FALSE(leaf.ActiveInHierarchy());
  EXPECT_TRUE(mid.ActiveInHierarchy());
  // Switched back on first, so the false answer below can come only from the removal of its
  // parent.
  leaf.active = true;
  scene.Destroy(mid);
  EXPECT_FALSE(leaf.ActiveInHierarchy());
}

struct Spark : Behaviour {
  const char* TypeName() const override { return "Spark"; }
  int starts = 0;
  float age = 0;
  void Start() override { ++starts; }
  void Update(float dt) override { age += dt; }
  // Assigns the whole object, so a field added later is reset with the rest. The cast relies on
  // the prototype being a Spark as well.
  void ResetTo(const Behaviour& prototype) override { *this = static_cast<const Spark&>(prototype); }
};

// A removed object of a pooled template comes back from its own memory, looking and behaving as a
// new one: the template's fields, a fresh behaviour that starts again, the next id, last in its area.
TEST(Scene, APooledObjectIsMadeAgainAsNew) {
  Engine e;
  platform::Scene& scene = e.GetScene();
  scene.RegisterPooledTemplate("spark", [](Node& n) {
    // The template sets up a sprite, a child node and a behaviour, so that reuse has to restore
    // each of these kinds of state.
    n.size = {10, 20};
    n.sprite.emplace();
    n.sprite->picture = "a_picture_name_longer_than_small_strings";
    n.GetScene().CreateNode(n, "glow").scale = {2, 2};
    n.AddBehaviour<Spark>();
  });
  Node& area = scene.CreateNode(scene.Root(), "area");
  Node& first = scene.Instantiate("spark", area, {1, 2});
  e.Frame(1.0f / 60, false);
  // Changes the node, its sprite and its child away from the template; anything the reuse fails to
  // reset shows up in the checks below.
  first.rotation = 45;
  first.sprite->visible = false;
  first.Child("glow")->scale = {5, 5};
  const uint64_t firstId = first.Id();
  scene.Destroy(first);
  // The removal is completed at the end of this frame, which frees the memory for the next
  // Instantiate.
  e.Frame(1.0f / 60, false);
  scene.CreateNode(area, "other");

  Node& again = scene.Instantiate("spark", area, {3, 4});
  EXPECT_EQ(&again, &first) << "the memory is reused";
  // If the first spark has id n, its glow has n + 1 and the other node n + 2, so the reused spark
  // gets n + 3 and its glow n + 4.
  EXPECT_EQ(again.Id(), firstId + 3) << "after the first spark, its glow and the other node";
  EXPECT_EQ(scene.FindById(again.Id()), &again);
  // The old id must not lead to the new object, although both have lived at the same address.
  EXPECT_EQ(scene.FindById(firstId), nullptr);
  EXPECT_EQ(area.Children().back().get(), &again);
  EXPECT_EQ(again.position, platform::Vec2(3, 4));
  EXPECT_EQ(again.rotation, 0);
  EXPECT_TRUE(again.sprite->visible);
  EXPECT_EQ(again.Child("glow")->scale, platform::Vec2(2, 2));
  EXPECT_EQ(again.Child("glow")->Id(), again.Id() + 1);
  Spark& spark = *again.GetBehaviour<Spark>();
  EXPECT_EQ(spark.age, 0);
  EXPECT_FALSE(spark.Started());
  e.Frame(1.0f / 60, false);
  // A count of 2 would mean that the earlier life's start had been carried over.
  EXPECT_EQ(spark.starts, 1);
  EXPECT_GT(spark.age, 0);
}

TEST(Scene, RemovalIsImmediateForFindingAndUpdatesAndFreedAtFrameEnd) {
  Engine e;
  std::vector<std::string> log;
  auto& area = e.GetScene().CreateNode(e.GetScene().Root(), "area");
  auto& m = e.GetScene().CreateNode(area, "monster");
  m.tag = "Monster";
  auto& r = m.AddBehaviour<Recorder>();
  r.log = &log;
  r.id = "m";
  // Read before the removal, so the lookup by id can be tried afterwards.
  uint64_t id = m.Id();
  e.GetScene().Destroy(m);
  EXPECT_EQ(e.GetScene().Find("monster"), nullptr);
  EXPECT_EQ(e.GetScene().FindById(id), nullptr);
  EXPECT_TRUE(area.FindAllWithTag("Monster").empty());
  EXPECT_EQ(area.Children().size(), 1u);  // still allocated until the frame ends
  e.Frame(1.0f / 60, false);
  // The node was removed before its first frame, so not even its Start may run.
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(area.Children().empty());
}

TEST(Scene, FindsByNameOrPathTailAndSkipsInactiveWhenAsked) {
  Engine e;
  auto& root = e.GetScene().Root();
  auto& panel = e.GetScene().CreateNode(root, "weaponTab");
  auto& hidden = e.GetScene().CreateNode(panel, "upgradeButton");
  auto& shop = e.GetScene().CreateNode(root, "shopTab");
  auto& shown = e.GetScene().CreateNode(shop, "upgradeButton");
  // Switches off the parent and not the button, so the search has to judge the whole chain above a
  // match.
  panel.active = false;
  // Without the second argument inactive nodes count too, and the button created first is found.
  EXPECT_EQ(e.GetScene().Find("upgradeButton"), &hidden);
  EXPECT_EQ(e.GetScene().Find("upgradeButton", true), &shown);
  EXPECT_EQ(e.GetScene().Find("weaponTab/upgradeButton"), &hidden);
  EXPECT_EQ(e.GetScene().Find("shopTab/upgradeButton"), &shown);
  EXPECT_EQ(e.GetScene().Find("nowhere/upgradeButton"), nullptr);
  // The path leaves out the root, so it can be handed back to Find as it is.
  EXPECT_EQ(shown.Path(), "shopTab/upgradeButton");
}

TEST(Scene, TemplatesBuildObjectsAtAPositionInTheirArea) {
  Engine e;
  auto& scene = e.GetScene();
  scene.RegisterTemplate("Thing", [](Node& n) {
    n.tag = "Thing";
    n.size = {10, 20};
  });
  auto& area = scene.CreateNode(scene.Root(), "area");
  area.position = {100, 50};
  Node& t = scene.Instantiate("Thing", area, {5, -5});
  EXPECT_EQ(t.tag, "Thing");
  EXPECT_EQ(t.Parent(), &area);
  // The position given is relative to the area: 100 + 5 and 50 - 5.
  EXPECT_FLOAT_EQ(t.WorldPosition().x, 105);
  EXPECT_FLOAT_EQ(t.WorldPosition().y, 45);
}

TEST(Transform, RotationAndScaleCompose) {
  // Scale is applied first, then rotation, then the offset: the child's (1, 0) becomes (2, 0),
  // turns to (0, 2) and lands at (10, 2).
  platform::Transform parent = platform::Transform::From({10, 0}, 90, {2, 2});
  platform::Transform child = platform::Transform::From({1, 0}, 0, {1, 1});
  platform::Vec2 p = (parent * child).Origin();
  EXPECT_NEAR(p.x, 10, 1e-4);
  EXPECT_NEAR(p.y, 2, 1e-4);
  platform::Transform inv;
  ASSERT_TRUE(parent.Invert(inv));
  // Out and back again: (3, 4) scales to (6, 8), turns to (-8, 6) and moves to (2, 6), which the
  // inverse must bring back. The tolerance allows for rounding in the sine and cosine.
  platform::Vec2 back = inv.Apply(parent.Apply({3, 4}));
  EXPECT_NEAR(back.x, 3, 1e-4);
  EXPECT_NEAR(back.y, 4, 1e-4);
}

}  // namespace
