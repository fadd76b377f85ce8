// SPDX-License-Identifier: MIT
#include <benchmark/benchmark.h>

#include "platform/scene/engine.h"

namespace {

// A collider that sweeps back and forth so contacts begin and end every few frames.
struct Mover : platform::Behaviour {
  const char* TypeName() const override { return "Mover"; }
  platform::Vec2 velocity;
  int contacts = 0;
  void Update(float dt) override {
    platform::Node& n = GetNode();
    n.position += velocity * dt;
    // The turn back relies on equal time steps. At 960 units a second and 1/60 s, a mover at 350
    // steps to 366 and flips, then steps back to 350, so it does not flip again outside the edge.
    if (n.position.x > 360 || n.position.x < -360) velocity.x = -velocity.x;
    if (n.position.y > 360 || n.position.y < -360) velocity.y = -velocity.y;
  }
  void OnTriggerEnter(platform::Node&) override { ++contacts; }
};

void FrameWithColliders(benchmark::State& state) {
  platform::Engine engine;
  platform::Scene& scene = engine.GetScene();
  platform::Node& area = scene.CreateNode(scene.Root(), "area");
  platform::Random& rnd = engine.GetDevice().Rand();
  for (int i = 0; i < 100; ++i) {
    platform::Node& n = scene.CreateNode(area, "mover");
    n.position = {rnd.Range(-350.0f, 350.0f), rnd.Range(-350.0f, 350.0f)};
    n.size = {60, 60};
    bool hero = i < 70;
    // The circle's 30 is half the node's 60. The last two values are swapped between the groups: 1
    // and 2 for the first 70 movers, 2 and 1 for the other 30.
    n.collider =
        platform::Collider{platform::Collider::Shape::Circle, {}, 30, uint16_t(hero ? 1 : 2), uint16_t(hero ? 2 : 1)};
    auto& m = n.AddBehaviour<Mover>();
    m.velocity = {rnd.Range(-1000.0f, 1000.0f), rnd.Range(-1000.0f, 1000.0f)};
  }
  // These nodes get no collider or behaviour and come on top of the movers, so the area holds 400
  // nodes.
  for (int i = 0; i < 300; ++i) {
    platform::Node& n = scene.CreateNode(area, "plain");
    n.position = {rnd.Range(-350.0f, 350.0f), rnd.Range(-350.0f, 350.0f)};
  }
  // One iteration is one frame of the same running scene; setup stays outside the measured loop.
  for (auto _ : state) engine.Frame(1.0f / 60.0f, false);
}
BENCHMARK(FrameWithColliders)->Name("Frame/100Colliders300Nodes")->Unit(benchmark::kMicrosecond);

}  // namespace
