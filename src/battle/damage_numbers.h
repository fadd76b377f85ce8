// SPDX-License-Identifier: MIT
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
// that no number in flight covers; when a crowd leaves no such spot, the number is not drawn. Only
// what is drawn changes: every hit is dealt as before.
class DamageNumbers {
 public:
  // The number already shown for `monsterId` in frame `frame`, or null.
  HurtShow* SharedNumber(platform::Scene& scene, uint64_t monsterId, uint64_t frame);
  void Note(uint64_t monsterId, uint64_t frame, uint64_t numberNodeId);
  // Moves `spot` to where a number goes among the numbers in flight under `area`, inside the area's
  // layout rectangle when it has one. False when the crowd leaves no room: the spot stays.
  bool FreeSpot(const platform::Node& area, platform::Vec2& spot);

  // A number's box as drawn (the look's font: up to seven characters such as "252.00K", one line).
  static constexpr float kWidth = 124;
  static constexpr float kHeight = 36;
  static constexpr float kRise = 40;  // how far a number rises over its life (150 a second for 0.25 s)
  // How far two numbers side by side may drift towards each other over a life (each up to half its
  // rise sideways): numbers rise alike, so only the sideways gap needs room for it.
  static constexpr float kDrift = 38;

 private:
  struct Shown {
    uint64_t monster;
    uint64_t node;
  };
  uint64_t frame_ = 0;
  std::vector<Shown> shown_;            // this frame's numbers by monster
  std::vector<platform::Vec2> nearby_;  // scratch: numbers close to the spot being placed
};
