// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>

// Counters, levels and prices that must stop at an end instead of wrapping: a signed overflow is
// undefined, and a tampered save or years of play can bring a value there.
namespace platform {

// a + b, held at the type's ends.
template <class T>
constexpr T SaturatingAdd(T a, T b) {
  static_assert(std::is_integral_v<T> && std::is_signed_v<T>);
  if (b > 0 && a > std::numeric_limits<T>::max() - b) return std::numeric_limits<T>::max();
  if (b < 0 && a < std::numeric_limits<T>::min() - b) return std::numeric_limits<T>::min();
  return static_cast<T>(a + b);
}

// `v` held within [lo, hi] (by default the whole range of To) and narrowed to To.
template <class To, class From>
constexpr To ClampTo(From v, To lo = std::numeric_limits<To>::min(), To hi = std::numeric_limits<To>::max()) {
  static_assert(std::is_integral_v<To> && std::is_integral_v<From> && std::is_signed_v<To> && std::is_signed_v<From> &&
                sizeof(From) >= sizeof(To));
  if (v < From{lo}) return lo;
  if (v > From{hi}) return hi;
  return static_cast<To>(v);
}

// v + add worked out in 64 bits and held within [lo, hi].
constexpr int32_t AddClamped(int32_t v, int64_t add, int32_t lo, int32_t hi) {
  return ClampTo<int32_t>(SaturatingAdd<int64_t>(v, add), lo, hi);
}

}  // namespace platform
