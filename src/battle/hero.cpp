// SPDX-License-Identifier: MIT
#include "battle/hero.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "game/fight_control.h"
#include "platform/scene/engine.h"
#include "platform/scene/node.h"

namespace {

platform::Random& Rand(const platform::Behaviour& b) { return b.GetEngine().GetDevice().Rand(); }

// The battle areas share one origin, but walls may sit elsewhere in the layout: bring the other
// object's position into the space the hero moves in.
platform::Vec2 InSpaceOf(const platform::Node& hero, const platform::Node& other) {
  const platform::Node* parent = hero.Parent();
  if (parent == other.Parent()) return other.position;
  platform::Transform toLocal;
  if (!parent || !parent->WorldTransform().Invert(toLocal)) return other.WorldPosition();
  return toLocal.Apply(other.WorldPosition());
}

constexpr float kFieldHalf = 360.0f;

}  // namespace

void Hero::Init(FightControl& control, float heroSpeed) {
  fightControl = &control;
  speed = heroSpeed;
  pastPos = GetNode().position;
}

void Hero::Start() {
  int32_t a = Rand(*this).Range(-100, 100);
  int32_t b = Rand(*this).Range(-100, 100);
  if (a == 0) a = 1;
  if (b == 0) b = 1;
  dir = platform::Vec2(static_cast<float>(a), static_cast<float>(b)).Normalized();
}

void Hero::Update(float frameTime) {
  platform::Vec2& pos = GetNode().position;
  pastPos = pos;
  if (std::fabs(pos.x) > kFieldHalf || std::fabs(pos.y) > kFieldHalf) {
    // Lost outside the walls: head back to a random point near the centre.
    int32_t p = Rand(*this).Range(-200, 200);
    int32_t q = Rand(*this).Range(-200, 200);
    dir = platform::Vec2(static_cast<float>(p) - pos.x, static_cast<float>(q) - pos.y).Normalized();
  }
  pos.x += dir.x * frameTime * speed;
  pos.y += dir.y * frameTime * speed;
}

void Hero::OnTriggerEnter(platform::Node& other) {
  if (other.tag == "Monster") {
    if (fightControl) fightControl->Attack(GetNode(), other);
    dir = ChangeDir(other, dir);
  } else if (other.tag == "Wall") {
    dir = ChangeDir(other, dir);
  }
}

platform::Vec2 Hero::ChangeDir(const platform::Node& target, platform::Vec2 d) {
  const float ty = InSpaceOf(GetNode(), target).y;
  const float h = target.size.y;
  if (pastPos.y < ty - 0.5f * h || pastPos.y > ty + 0.5f * h)
    d.y = -d.y;  // came from below or above
  else
    d.x = -d.x;  // came from the side
  d = d.Normalized();
  // Jitter the smaller coordinate so that heroes do not settle into the same loops.
  float& m = std::fabs(d.x) < std::fabs(d.y) ? d.x : d.y;
  const float sign = m < 0.0f ? -1.0f : 1.0f;  // a zero coordinate counts as positive
  const float e = Rand(*this).Range(-0.3f, 0.3f);
  m = std::fabs(std::fabs(m) + e) * sign;
  return d.Normalized();
}

void Hero::DumpFields(nlohmann::json& out) const {
  out["fightControl"] = fightControl ? fightControl->GetNode().Path() : std::string();
  out["dir"] = {dir.x, dir.y};
  out["speed"] = speed;
  out["pastPos"] = {pastPos.x, pastPos.y};
}
