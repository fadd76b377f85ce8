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

// Two decimals of q (1 <= q <= 1000), ties away from zero, on the decimal value the player reads.
//
// q is a quotient, so 1005 / 1000 is stored as 1.00499999999999989... and rounding that exact
// binary value would show "1.00K". A decimal of up to 15 significant digits survives the trip
// through a double, so rounding q to 15 digits first gives back 1.00500000000000, and its third
// decimal settles the tie. printf cannot do the second step: it rounds ties to even.
void AppendTwoDecimals(double q, std::string& out) {
  std::array<char, 32> buf{};
  // d.dddddddddddddde+XX: 15 significant digits.
  const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), q,
                                       std::chars_format::scientific, 14);
  if (ec != std::errc{}) return;
  const std::string_view text(buf.data(), static_cast<size_t>(end - buf.data()));
  const size_t e = text.find('e');
  int exponent = 0;
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), exponent);
  std::string digits;
  digits.push_back(text[0]);
  digits.append(text.substr(2, e - 2));
  // Keep the integer digits and two decimals; the next digit decides.
  const size_t kept = static_cast<size_t>(exponent) + 3;
  const bool roundUp = digits[kept] >= '5';
  digits.resize(kept);
  if (roundUp) {
    size_t i = kept;
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0)
      digits.insert(digits.begin(), '1');
    else
      ++digits[i - 1];
  }
  digits.insert(digits.size() - 2, 1, '.');
  out += digits;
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
