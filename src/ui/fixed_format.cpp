// SPDX-License-Identifier: MIT
#include "ui/fixed_format.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace ui {

std::string FormatFixed(double value, int decimals) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // Every double has a finite decimal expansion of at most 1074 fraction digits; printing well
  // past `decimals` and rounding the digit string avoids the ties-to-even of printf.
  char buf[1600];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed, 1100);
  if (ec != std::errc()) return "0";
  std::string digits(buf, end);
  size_t point = digits.find('.');
  std::string intPart = digits.substr(0, point);
  std::string frac = point == std::string::npos ? std::string() : digits.substr(point + 1);
  frac.resize(static_cast<size_t>(decimals) + 1, '0');
  bool roundUp = frac.back() >= '5';
  frac.pop_back();
  std::string all = intPart + frac;
  if (roundUp) {
    int i = static_cast<int>(all.size()) - 1;
    for (; i >= 0; --i) {
      if (all[static_cast<size_t>(i)] == '9') {
        all[static_cast<size_t>(i)] = '0';
      } else {
        ++all[static_cast<size_t>(i)];
        break;
      }
    }
    if (i < 0) all.insert(all.begin(), '1');
  }
  std::string out = all.substr(0, all.size() - static_cast<size_t>(decimals));
  if (decimals > 0) out += "." + all.substr(all.size() - static_cast<size_t>(decimals));
  bool isZero = out.find_first_not_of("0.") == std::string::npos;
  if (std::signbit(value) && !isZero) out.insert(out.begin(), '-');
  return out;
}

}  // namespace ui
