// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/base/saturating.h"

namespace {

// Checks the integer helpers that add and narrow without wrapping, mostly at the ends of the
// 32-bit and 64-bit ranges. The tables pair inputs with results worked out beforehand, and the
// tests share these four limits.
constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();
constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();

// The ends are where a wrap (or undefined behaviour) would show; inside them the sum is exact.
TEST(Saturating, AddHoldsAtTheEndsAndIsExactBetween) {
  struct Case {
    int64_t a, b, sum;
  };
  // Values of opposite sign cannot overflow when added, so kMin64 + kMax64 must give exactly -1
  // and not a limit.
  for (const Case& c : {Case{kMax64 - 1, 1, kMax64}, Case{kMax64, 1, kMax64}, Case{kMax64, kMax64, kMax64},
                        Case{kMin64 + 1, -1, kMin64}, Case{kMin64, -1, kMin64}, Case{kMin64, kMin64, kMin64},
                        Case{kMin64, kMax64, -1}, Case{0, kMin64, kMin64}, Case{5, -7, -2}})
    EXPECT_EQ(platform::SaturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;

  struct Case32 {
    int32_t a, b, sum;
  };
  // The limit follows the type: kMax32 + 1 would fit easily in 64 bits, but here it must stay at
  // kMax32.
  for (const Case32& c : {Case32{kMax32, 1, kMax32}, Case32{kMax32 - 1, 1, kMax32}, Case32{kMin32, -1, kMin32},
                          Case32{-1, kMin32, kMin32}, Case32{1, -2, -1}})
    EXPECT_EQ(platform::SaturatingAdd<int32_t>(c.a, c.b), c.sum) << c.a << " + " << c.b;
}

TEST(Saturating, ClampNarrowsIntoTheRangeOrTheBoundsGiven) {
  // The limit is widened before 1 is added; in 32 bits the sum would overflow before the helper
  // saw it.
  EXPECT_EQ(platform::ClampTo<int32_t>(int64_t{kMax32} + 1), kMax32);
  EXPECT_EQ(platform::ClampTo<int32_t>(int64_t{kMin32} - 1), kMin32);
  // The low 32 bits of kMin64 are all zero, so plain truncation would give 0 here.
  EXPECT_EQ(platform::ClampTo<int32_t>(kMin64), kMin32);
  EXPECT_EQ(platform::ClampTo<int32_t>(int64_t{-42}), -42);
  // Explicit bounds take the place of the type's own range, and both ends are allowed values:
  // 36000 stays, 36001 comes down to it.
  EXPECT_EQ(platform::ClampTo<int32_t>(int64_t{-3}, 0, 36000), 0);
  EXPECT_EQ(platform::ClampTo<int32_t>(int64_t{36001}, 0, 36000), 36000);
  EXPECT_EQ(platform::ClampTo<int32_t>(int64_t{36000}, 0, 36000), 36000);
}

// A level raised or lowered by any 64-bit amount lands within its bounds, even when the amount
// alone would overflow the sum.
TEST(Saturating, AddClampedKeepsALevelWithinItsBounds) {
  struct Case {
    int32_t v;
    int64_t add;
    int32_t lo, hi, result;
  };
  // kMax32 + kMax64 overflows even 64 bits, so widening alone would not be enough. The level may
  // also start outside its bounds: -7 + 3 is -4, which is raised to 0.
  for (const Case& c : {Case{kMax32, kMax64, 0, kMax32, kMax32}, Case{5, kMin64, 0, 10, 0}, Case{5, -3, 0, 10, 2},
                        Case{199999999, 5, 0, 200000000, 200000000}, Case{-7, 3, 0, 10, 0},
                        Case{0, int64_t{kMax32} * 3, kMin32, 2000000000, 2000000000}})
    EXPECT_EQ(platform::AddClamped(c.v, c.add, c.lo, c.hi), c.result) << c.v << " + " << c.add;
}

}  // namespace
