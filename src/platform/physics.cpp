#include "platform/physics.h"

#include <box2d/box2d.h>

#include <cmath>
#include <utility>

#include "platform/behaviour.h"
#include "platform/scene.h"

namespace platform {

namespace {
// Box2D is tuned for metres; layout units are scaled down so that shapes are in its sweet spot.
constexpr float kUnitsPerMetre = 100.0f;
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
}  // namespace

class Physics::Listener : public b2ContactListener {
 public:
  explicit Listener(Physics& p) : physics_(p) {}
  void BeginContact(b2Contact* contact) override {
    // Only buffer here: game code may create and remove bodies, which Box2D forbids mid-step.
    auto a = contact->GetFixtureA()->GetBody()->GetUserData().pointer;
    auto b = contact->GetFixtureB()->GetBody()->GetUserData().pointer;
    physics_.begun_.emplace_back(a, b);
  }

 private:
  Physics& physics_;
};

Physics::Physics(Scene& scene) : scene_(scene) {
  world_ = std::make_unique<b2World>(b2Vec2(0, 0));
  world_->SetAllowSleeping(false);
  listener_ = std::make_unique<Listener>(*this);
  world_->SetContactListener(listener_.get());
  scene_.AddDestroyListener([this](Node& n) { Release(n); });
  scene_.AddCreateListener([this](Node& n) { created_.push_back(n.Id()); });
}

Physics::~Physics() {
  world_->SetContactListener(nullptr);
}

void Physics::Release(Node& node) {
  auto it = bodies_.find(node.Id());
  if (it == bodies_.end()) return;
  world_->DestroyBody(it->second.body);
  bodies_.erase(it);
}

void Physics::BuildFixture(Node& node, BodyInfo& info, float sx, float sy) {
  if (b2Fixture* f = info.body->GetFixtureList()) info.body->DestroyFixture(f);
  const Collider& c = *node.collider;
  b2FixtureDef def;
  def.isSensor = true;
  def.density = 1.0f;
  def.filter.categoryBits = c.category;
  def.filter.maskBits = c.mask;
  b2PolygonShape box;
  b2CircleShape circle;
  if (c.shape == Collider::Shape::Circle) {
    circle.m_radius = std::max(0.001f, c.radius * std::max(sx, sy) / kUnitsPerMetre);
    def.shape = &circle;
  } else {
    float hw = std::max(0.001f, 0.5f * c.size.x * sx / kUnitsPerMetre);
    float hh = std::max(0.001f, 0.5f * c.size.y * sy / kUnitsPerMetre);
    box.SetAsBox(hw, hh);
    def.shape = &box;
  }
  info.body->CreateFixture(&def);
  info.scaleX = sx;
  info.scaleY = sy;
}

void Physics::SyncBodies() {
  for (uint64_t id : created_) {
    Node* n = scene_.FindById(id);
    if (!n || !n->collider) continue;
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.gravityScale = 0;
    def.allowSleep = false;
    def.awake = true;
    def.userData.pointer = static_cast<uintptr_t>(id);
    BodyInfo& info = bodies_[id];
    info.body = world_->CreateBody(&def);
  }
  created_.clear();

  for (auto& [id, info] : bodies_) {
    Node* n = scene_.FindById(id);
    // Colliders under inactive nodes take no part until they are active again.
    if (!n || !n->collider || !n->ActiveInHierarchy()) {
      if (info.enabled) {
        info.body->SetEnabled(false);
        info.enabled = false;
      }
      continue;
    }
    Transform t = n->WorldTransform();
    float sx = t.ScaleX(), sy = t.ScaleY();
    if (!info.body->GetFixtureList() || std::fabs(sx - info.scaleX) > 1e-4f || std::fabs(sy - info.scaleY) > 1e-4f)
      BuildFixture(*n, info, sx, sy);
    if (!info.enabled) {
      info.body->SetEnabled(true);
      info.enabled = true;
    }
    Vec2 p = t.Origin();
    info.body->SetTransform(b2Vec2(p.x / kUnitsPerMetre, p.y / kUnitsPerMetre), t.RotationDegrees() * kDegToRad);
  }
}

void Physics::Step() {
  SyncBodies();
  begun_.clear();
  // A zero time step runs only the broad phase and the contact update: nothing here is simulated,
  // so the island solver (and its per-island profiling timers) would be pure cost.
  world_->Step(0.0f, 1, 1);
  for (auto [a, b] : begun_) {
    // Box2D's fixture order is arbitrary; the older object hears of the contact first.
    if (b < a) std::swap(a, b);
    // An object removed earlier in this frame, or by the first handler, is never reported.
    Node* na = scene_.FindById(a);
    Node* nb = scene_.FindById(b);
    if (!na || !nb || !na->ActiveInHierarchy() || !nb->ActiveInHierarchy()) continue;
    for (auto& beh : na->Behaviours())
      if (beh->IsAlive() && scene_.FindById(b)) beh->OnTriggerEnter(*nb);
    if (!scene_.FindById(a) || !scene_.FindById(b)) continue;
    for (auto& beh : nb->Behaviours())
      if (beh->IsAlive() && scene_.FindById(a)) beh->OnTriggerEnter(*na);
  }
  begun_.clear();
}

}  // namespace platform
