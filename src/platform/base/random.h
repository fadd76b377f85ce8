// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <random>

namespace platform {

// Seeded random source. Integers are drawn from [lower, upper); reals from the closed [lower, upper].
class Random {
 public:
  explicit Random(uint64_t seed = 1) : engine_(seed) {}
  void Seed(uint64_t seed) { engine_.seed(seed); }

  int32_t Range(int32_t lower, int32_t upperExclusive);
  float Range(float lower, float upperInclusive);
  // A real from [0, 1].
  float Value() { return Range(0.0f, 1.0f); }

 private:
  uint32_t Next() { return static_cast<uint32_t>(engine_()); }
  std::mt19937 engine_;
};

}  // namespace platform
