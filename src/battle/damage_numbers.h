#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/base/vec2.h"

namespace platform {
class Node;
class Scene;
}  // namespace platform
class HurtShow;

// Keeps damage numbers readable when heroes hit hard and often: the hits on one monster in one
// frame share a number (their sum), and a new number goes to the nearest spot around its monster
// that no number in flight covers. Only where numbers are drawn changes: every hit is dealt as before.
class DamageNumbers {
 public:
  // The number already shown for `monsterId` in frame `frame`, or null.
  HurtShow* SharedNumber(platform::Scene& scene, uint64_t monsterId, uint64_t frame);
  void Note(uint64_t monsterId, uint64_t frame, uint64_t numberNodeId);
  // Where a number meant for `spot` goes among the numbers in flight under `area`.
  platform::Vec2 FreeSpot(const platform::Node& area, platform::Vec2 spot);

  // A number's box as drawn (the look's font: up to about six characters, one line).
  static constexpr float kWidth = 110;
  static constexpr float kHeight = 36;

 private:
  struct Shown {
    uint64_t monster;
    uint64_t node;
  };
  uint64_t frame_ = 0;
  std::vector<Shown> shown_;            // this frame's numbers by monster
  std::vector<platform::Vec2> nearby_;  // scratch: numbers close to the spot being placed
};
