// SPDX-License-Identifier: MIT
#include "platform/scene/physics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_polygon_shape.h>

#include "platform/scene/behaviour.h"
#include "platform/scene/scene.h"

namespace platform {

struct Physics::Body {
  uint64_t id = 0;
  Node* node = nullptr;  // valid while listed: a removed node leaves the list at once
  bool live = false;     // active and with a collider this frame
  uint16_t category = 0, mask = 0;
  float scaleX = 0, scaleY = 0;  // the world scale the shape was built for
  bool circle = false;
  bool axisAligned = false;  // a box turned by a multiple of 90 degrees fills its bounding box
  b2PolygonShape box;
  b2CircleShape round;
  b2Transform xf;
  float turnA = std::numeric_limits<float>::quiet_NaN(), turnB = 0;  // the world transform's a and b behind xf.q
  bool turnCircle = false;
  b2AABB aabb;
  const b2Shape& Shape() const { return circle ? static_cast<const b2Shape&>(round) : box; }
};

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr int kCategories = 16;

int LowestBit(uint16_t bits) {
  for (int i = 0; i < kCategories; ++i)
    if (bits & (1u << i)) return i;
  return -1;
}

bool Overlaps(const b2AABB& a, const b2AABB& b) {
  return a.lowerBound.x <= b.upperBound.x && b.lowerBound.x <= a.upperBound.x && a.lowerBound.y <= b.upperBound.y &&
         b.lowerBound.y <= a.upperBound.y;
}
}  // namespace

Physics::Physics(Scene& scene) : scene_(scene), byCategory_(kCategories) {
  scene_.AddDestroyListener([this](Node& n) {
    auto* body = static_cast<Body*>(n.physics_);
    if (!body) return;
    body->node = nullptr;
    n.physics_ = nullptr;
    anyRemoved_ = true;
  });
  scene_.AddCreateListener([this](Node& n) { created_.push_back(n.Id()); });
}

Physics::~Physics() = default;

void Physics::Sync() {
  if (anyRemoved_) {
    // Removed bodies are kept for the next ones: effects come and go by the hundred a second.
    size_t kept = 0;
    for (auto& body : bodies_) {
      if (body->node) {
        if (&bodies_[kept] != &body) bodies_[kept] = std::move(body);
        ++kept;
      } else {
        spare_.push_back(std::move(body));
      }
    }
    bodies_.resize(kept);
    anyRemoved_ = false;
  }
  for (uint64_t id : created_) {
    Node* n = scene_.FindById(id);
    if (!n || !n->collider || n->physics_) continue;
    std::unique_ptr<Body> body;
    if (spare_.empty()) {
      body = std::make_unique<Body>();
    } else {
      body = std::move(spare_.back());
      spare_.pop_back();
      // Everything a body carries from one frame to the next starts again; the shape is made anew
      // because its scale is unknown.
      body->live = false;
      body->scaleX = body->scaleY = 0;
      body->turnA = std::numeric_limits<float>::quiet_NaN();
      body->turnB = 0;
    }
    body->id = id;
    body->node = n;
    n->physics_ = body.get();
    bodies_.push_back(std::move(body));
  }
  created_.clear();

  for (auto& list : byCategory_) list.clear();
  chainOf_ = nullptr;
  for (auto& owned : bodies_) {
    Body& body = *owned;
    Node* n = body.node;
    if (!n) continue;
    // Colliders under inactive nodes take no part until they are active again, and a new object
    // takes part once its first frame has run, so that a contact never comes before its Start.
    body.live = n->collider && n->ActiveInHierarchy() &&
                std::all_of(n->Behaviours().begin(), n->Behaviours().end(), [](auto& b) { return b->Started(); });
    if (!body.live) continue;
    const Collider& c = *n->collider;
    // The same products as Node::WorldTransform, with the parents' own transforms made once for
    // all the bodies that share them (thousands of effects in one area).
    if (n->Parent() != chainOf_) {
      chainOf_ = n->Parent();
      chain_.clear();
      for (const Node* p = chainOf_; p; p = p->Parent()) chain_.push_back(p->LocalTransform());
    }
    Transform t = n->LocalTransform();
    for (const Transform& parent : chain_) t = parent * t;
    float sx = t.ScaleX(), sy = t.ScaleY();
    bool circle = c.shape == Collider::Shape::Circle;
    if (body.circle != circle || std::fabs(sx - body.scaleX) > 1e-4f || std::fabs(sy - body.scaleY) > 1e-4f ||
        body.scaleX == 0) {
      body.circle = circle;
      if (circle)
        body.round.m_radius = std::max(0.01f, c.radius * std::max(sx, sy));
      else
        body.box.SetAsBox(std::max(0.01f, 0.5f * c.size.x * sx), std::max(0.01f, 0.5f * c.size.y * sy));
      body.scaleX = sx;
      body.scaleY = sy;
    }
    body.category = c.category;
    body.mask = c.mask;
    Vec2 p = t.Origin();
    body.xf.p.Set(p.x, p.y);
    // Most bodies only move: the turn is worked out again only when the turning part changed.
    if (t.a != body.turnA || t.b != body.turnB || circle != body.turnCircle) {
      body.turnA = t.a;
      body.turnB = t.b;
      body.turnCircle = circle;
      body.xf.q.Set(t.RotationDegrees() * kDegToRad);
      body.axisAligned = !circle && (std::fabs(body.xf.q.s) < 1e-6f || std::fabs(body.xf.q.c) < 1e-6f);
    }
    body.Shape().ComputeAABB(&body.aabb, body.xf, 0);
    int bit = LowestBit(c.category);
    if (bit >= 0) byCategory_[static_cast<size_t>(bit)].push_back(&body);
  }
}

void Physics::FindPairs(Pairs& out) {
  auto test = [&out](const Body* a, const Body* b) {
    if (!(a->mask & b->category) || !(b->mask & a->category)) return;
    if (!Overlaps(a->aabb, b->aabb)) return;
    if (!(a->axisAligned && b->axisAligned) && !b2TestOverlap(&a->Shape(), 0, &b->Shape(), 0, a->xf, b->xf)) return;
    out.emplace_back(std::min(a->id, b->id), std::max(a->id, b->id));
  };
  // Each pair of categories once, and only where the filter bits could accept each other: skill
  // effects, thousands at a peak, never look at one another.
  uint16_t masks[kCategories] = {};
  for (int i = 0; i < kCategories; ++i)
    for (const Body* b : byCategory_[static_cast<size_t>(i)]) masks[i] |= b->mask;
  for (int i = 0; i < kCategories; ++i) {
    const auto& first = byCategory_[static_cast<size_t>(i)];
    if (first.empty()) continue;
    for (int j = i; j < kCategories; ++j) {
      const auto& second = byCategory_[static_cast<size_t>(j)];
      if (second.empty() || !(masks[i] & (1u << j)) || !(masks[j] & (1u << i))) continue;
      if (i == j) {
        for (size_t x = 0; x < first.size(); ++x)
          for (size_t y = x + 1; y < first.size(); ++y) test(first[x], first[y]);
      } else {
        for (const Body* a : first)
          for (const Body* b : second) test(a, b);
      }
    }
  }
}

void Physics::SortPairs(Pairs& pairs) {
  // While ids fit in 32 bits (days of the busiest play) a pair sorts as one integer: the same
  // order, at a fraction of the cost for the thousands of pairs a peak frame has.
  constexpr uint64_t kLow = 0xFFFFFFFFu;
  const bool packable =
      std::all_of(pairs.begin(), pairs.end(), [](const auto& p) { return p.first <= kLow && p.second <= kLow; });
  if (!packable) {
    std::sort(pairs.begin(), pairs.end());
    return;
  }
  keys_.resize(pairs.size());
  for (size_t i = 0; i < pairs.size(); ++i) keys_[i] = pairs[i].first << 32 | pairs[i].second;
  std::sort(keys_.begin(), keys_.end());
  for (size_t i = 0; i < pairs.size(); ++i) pairs[i] = {keys_[i] >> 32, keys_[i] & kLow};
}

void Physics::Step() {
  Sync();
  now_.clear();
  FindPairs(now_);
  SortPairs(now_);
  Pairs& begun = begun_;
  begun.clear();
  std::set_difference(now_.begin(), now_.end(), touching_.begin(), touching_.end(), std::back_inserter(begun));
  touching_.swap(now_);
  Report(begun);
}

void Physics::Report(const std::vector<std::pair<uint64_t, uint64_t>>& begun) {
  for (auto [a, b] : begun) {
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
}

}  // namespace platform
