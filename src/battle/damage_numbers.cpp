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
          at[n++] = {static_cast<float>(col) * DamageNumbers::kWidth, static_cast<float>(row) * DamageNumbers::kHeight};
        }
  }
};
constexpr Offsets kOffsets;

float Overlap(platform::Vec2 a, platform::Vec2 b) {
  const float w = DamageNumbers::kWidth - std::fabs(a.x - b.x);
  const float h = DamageNumbers::kHeight - std::fabs(a.y - b.y);
  return w > 0 && h > 0 ? w * h : 0.0f;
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

platform::Vec2 DamageNumbers::FreeSpot(const platform::Node& area, platform::Vec2 spot) {
  // Only numbers that could touch one of the spots count.
  constexpr float kReachX = 3 * kWidth, kReachY = 5 * kHeight;
  nearby_.clear();
  for (const auto& c : area.Children())
    if (c->IsAlive() && std::fabs(c->position.x - spot.x) < kReachX && std::fabs(c->position.y - spot.y) < kReachY)
      nearby_.push_back(c->position);
  platform::Vec2 best = spot;
  float bestOverlap = -1;
  for (const platform::Vec2& offset : kOffsets.at) {
    const platform::Vec2 p = spot + offset;
    float covered = 0;
    for (const platform::Vec2& other : nearby_) covered += Overlap(p, other);
    if (covered == 0) return p;
    if (bestOverlap < 0 || covered < bestOverlap) {
      bestOverlap = covered;
      best = p;
    }
  }
  // A crowd with no room left: the least covered spot.
  return best;
}
