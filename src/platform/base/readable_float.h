// SPDX-License-Identifier: MIT
#pragma once

#include <charconv>

namespace platform {
// The double whose shortest decimal form is the float's own (0.06f -> 0.06, not
// 0.0599999986588955), so dumps of single-precision state read as the values the game used.
inline double ReadableFloat(float v) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  double d = v;
  if (ec == std::errc()) std::from_chars(buf, end, d);
  return d;
}
}  // namespace platform
