// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace ui {
// `value` in fixed-point notation with exactly `decimals` digits, rounded half away from zero on
// the exact binary value (3.0 -> "3.0", 29.25 -> "29.3").
std::string FormatFixed(double value, int decimals);
}  // namespace ui
