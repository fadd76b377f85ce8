// SPDX-License-Identifier: MIT
#include "battle/damage_numbers.h"

#include <algorithm>
#include <cmath>

#include "battle/hurt_show.h"
#include "platform/scene/node.h"
#include "platform/scene/node_helpers.h"

namespace {

// Spots tried around the monster, nearest first: a column above, beside and below it. A number
// rises about its own height over its life, so a spot stays taken until the number is gone.
struct Offsets {
  std::array<platform::Vec2, 35> at{};
  constexpr Offsets() {
    size_t n = 0;
    for (int ring = 0; n < at.size(); ++ring)
      for (int row = -ring; row <= ring && n < at.size(); ++row)
        for (int col = -ring; col <= ring && n < at.size(); ++col) {
          if (std::max(row < 0 ? -row : row, col < 0 ? -col : col) != ring) continue;
          if (row < -2 || row > 4 || col < -2 || col > 2) continue;
          at[n++] = {static_cast<float>(col) * (DamageNumbers::kWidth + DamageNumbers::kDrift),
                     static_cast<float>(row) * DamageNumbers::kHeight};
        }
  }
};
constexpr Offsets kOffsets;

bool Covers(platform::Vec2 a, platform::Vec2 b) {
  return std::fabs(a.x - b.x) < DamageNumbers::kWidth + DamageNumbers::kDrift &&
         std::fabs(a.y - b.y) < DamageNumbers::kHeight;
}

}  // namespace

HurtShow* DamageNumbers::SharedNumber(platform::Scene& scene, uint64_t monsterId, uint64_t frame) {
  if (frame != frame_) {
    frame_ = frame;
    shown_.clear();
    return nullptr;
  }
  for (const Shown& s : shown_)
    if (s.monster == monsterId) return platform::FindBehaviour<HurtShow>(scene, s.node);
  return nullptr;
}

void DamageNumbers::Note(uint64_t monsterId, uint64_t frame, uint64_t numberNodeId) {
  if (frame != frame_) {
    frame_ = frame;
    shown_.clear();
  }
  shown_.push_back({monsterId, numberNodeId});
}

bool DamageNumbers::FreeSpot(const platform::Node& area, platform::Vec2& spot) {
  // Only numbers that are seen and could touch one of the spots count.
  constexpr float kReachX = 3 * (kWidth + kDrift), kReachY = 5 * kHeight;
  nearby_.clear();
  for (const auto& c : area.Children()) {
    if (!c->IsAlive() || std::fabs(c->position.x - spot.x) >= kReachX || std::fabs(c->position.y - spot.y) >= kReachY)
      continue;
    const HurtShow* show = c->GetBehaviour<HurtShow>();
    if (!show || show->shown) nearby_.push_back(c->position);
  }
  // Inside the area's rectangle (the field), for the whole rise, when the area has one.
  const float halfW = 0.5f * area.size.x - 0.5f * kWidth;
  const float halfH = 0.5f * area.size.y - 0.5f * kHeight;
  auto inside = [&](platform::Vec2 p) {
    return area.size.x <= 0 || area.size.y <= 0 || (std::fabs(p.x) <= halfW && p.y >= -halfH && p.y + kRise <= halfH);
  };
  for (const platform::Vec2& offset : kOffsets.at) {
    const platform::Vec2 p = spot + offset;
    if (!inside(p)) continue;
    if (std::none_of(nearby_.begin(), nearby_.end(), [p](platform::Vec2 other) { return Covers(p, other); })) {
      spot = p;
      return true;
    }
  }
  return false;
}
