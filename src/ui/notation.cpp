#include "ui/notation.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <system_error>

namespace {

struct Unit {
  double divisor;
  std::string_view name;
};

// Each divisor is the double literal 10^(3k); the next unit's divisor is this unit's upper bound.
constexpr std::array<Unit, 29> kUnits{{
    {1e3, "K"},   {1e6, "M"},   {1e9, "B"},   {1e12, "AA"}, {1e15, "BB"}, {1e18, "CC"},
    {1e21, "DD"}, {1e24, "EE"}, {1e27, "FF"}, {1e30, "GG"}, {1e33, "HH"}, {1e36, "II"},
    {1e39, "JJ"}, {1e42, "KK"}, {1e45, "LL"}, {1e48, "MM"}, {1e51, "NN"}, {1e54, "OO"},
    {1e57, "PP"}, {1e60, "QQ"}, {1e63, "RR"}, {1e66, "SS"}, {1e69, "TT"}, {1e72, "UU"},
    {1e75, "VV"}, {1e78, "WW"}, {1e81, "XX"}, {1e84, "YY"}, {1e87, "ZZ"},
}};
constexpr double kNoUnitAbove = 1e90;

std::string TruncatedInteger(double num) {
  // Clamp before converting: an out-of-range float-to-int conversion is undefined.
  const double clamped = std::fmax(num, static_cast<double>(INT32_MIN));
  return std::to_string(static_cast<int32_t>(std::fmin(clamped, static_cast<double>(INT32_MAX))));
}

// Two decimals of the exact binary value of q (1 <= q < ~1000), ties away from zero.
//
// printf would round ties to even, and neither it nor a shortest round-trip form tells whether
// the double sits exactly on, above or below a midpoint. to_chars with a fixed precision prints
// the correctly rounded expansion, and 30 digits settle the question: a double q >= 1 is a
// multiple of 2^-52, so if it is not exactly on a multiple of 0.001 it lies at least
// 1 / (1000 * 2^52) ~ 2.2e-19 away from one. Rounding at the 30th digit therefore never carries into
// the third decimal, and that digit alone decides: >= 5 rounds up (1.005, stored as
// 1.00499999999999989..., prints "1.00"; 1.125, exact, prints "1.13").
void AppendTwoDecimals(double q, std::string& out) {
  std::array<char, 64> buf{};
  const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), q,
                                       std::chars_format::fixed, 30);
  if (ec != std::errc{}) return;
  std::string_view digits(buf.data(), static_cast<size_t>(end - buf.data()));
  const size_t point = digits.find('.');
  const bool roundUp = digits[point + 3] >= '5';
  std::string kept(digits.substr(0, point + 3));
  if (roundUp) {
    size_t i = kept.size();
    while (i-- > 0) {
      if (kept[i] == '.') continue;
      if (kept[i] != '9') {
        ++kept[i];
        break;
      }
      kept[i] = '0';
      if (i == 0) kept.insert(kept.begin(), '1');
    }
  }
  out += kept;
}

}  // namespace

std::string ChangeLongNumToStringK(double num) {
  if (num < 1000) return TruncatedInteger(num);
  if (!(num < kNoUnitAbove)) return {};  // also NaN
  size_t k = 0;
  while (k + 1 < kUnits.size() && !(num < kUnits[k + 1].divisor)) ++k;
  std::string out;
  out.reserve(12);
  AppendTwoDecimals(num / kUnits[k].divisor, out);
  out += kUnits[k].name;
  return out;
}
