// SPDX-License-Identifier: MIT
#include "platform/base/random.h"

namespace platform {

int32_t Random::Range(int32_t lower, int32_t upperExclusive) {
  if (upperExclusive <= lower) return lower;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(upperExclusive) - lower);
  // Rejection keeps the draw uniform when the span does not divide 2^32.
  uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
  uint64_t v;
  do {
    v = Next();
  } while (v >= limit);
  return static_cast<int32_t>(lower + static_cast<int64_t>(v % span));
}

float Random::Range(float lower, float upperInclusive) {
  // 24 random bits over 2^24 - 1 steps reach both ends of the interval exactly.
  float unit = static_cast<float>(Next() >> 8) / 16777215.0f;
  float v = lower + (upperInclusive - lower) * unit;
  if (v > upperInclusive) v = upperInclusive;
  return v;
}

}  // namespace platform
