// SPDX-License-Identifier: MIT
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/store/store.h"

// Reading values that live as text in the save. A damaged or hand-edited store may hold text that
// is no number; the caller's fallback then applies.
namespace platform {

inline int64_t ParseInt64(std::string_view text, int64_t fallback) {
  int64_t v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || ptr != end || text.empty()) return fallback;
  return v;
}

inline double ParseDouble(std::string_view text, double fallback) {
  double v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || ptr != end || text.empty()) return fallback;
  return v;
}

// A 64-bit value lives as text under `longKey`; the older 32-bit key is read only as its default
// and is never written.
inline int64_t LoadLong(KeyValueStore& store, std::string_view oldKey, std::string_view longKey) {
  const int32_t old = store.GetInt(oldKey, 0);
  return ParseInt64(store.GetString(longKey, std::to_string(old)), old);
}

// A count kept as an int: never below 0, whatever a damaged save holds.
inline int32_t LoadCount(KeyValueStore& store, std::string_view key) {
  const int32_t v = store.GetInt(key, 0);
  return v > 0 ? v : 0;
}

// A running total kept as text: finite and never below 0.
inline double LoadTotal(KeyValueStore& store, std::string_view key) {
  const double v = ParseDouble(store.GetString(key, "0"), 0);
  return std::isfinite(v) && v > 0 ? v : 0.0;
}

}  // namespace platform
