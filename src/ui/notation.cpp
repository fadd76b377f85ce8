// SPDX-License-Identifier: MIT
#include "ui/notation.h"

#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <system_error>

namespace {

struct Unit {
  double divisor;
  std::string_view name;
};

// Each divisor is the double literal 10^(3k); the next unit's divisor is this unit's upper bound.
constexpr std::array<Unit, 29> kUnits{{
    {1e3, "K"},   {1e6, "M"},   {1e9, "B"},   {1e12, "AA"}, {1e15, "BB"}, {1e18, "CC"}, {1e21, "DD"}, {1e24, "EE"},
    {1e27, "FF"}, {1e30, "GG"}, {1e33, "HH"}, {1e36, "II"}, {1e39, "JJ"}, {1e42, "KK"}, {1e45, "LL"}, {1e48, "MM"},
    {1e51, "NN"}, {1e54, "OO"}, {1e57, "PP"}, {1e60, "QQ"}, {1e63, "RR"}, {1e66, "SS"}, {1e69, "TT"}, {1e72, "UU"},
    {1e75, "VV"}, {1e78, "WW"}, {1e81, "XX"}, {1e84, "YY"}, {1e87, "ZZ"},
}};
constexpr double kNoUnitAbove = 1e90;

std::string TruncatedInteger(double num) {
  // Clamp before converting: an out-of-range float-to-int conversion is undefined.
  const double clamped = std::fmax(num, static_cast<double>(INT32_MIN));
  return std::to_string(static_cast<int32_t>(std::fmin(clamped, static_cast<double>(INT32_MAX))));
}

// The decimal digits of v > 0 rounded to 15 significant digits, and the exponent of the first.
//
// Amounts are shown from a quotient (num / 1000^k), so 1005 / 1000 is stored as
// 1.00499999999999989... and rounding that exact binary value would show "1.00K". A decimal of up
// to 15 significant digits survives the trip through a double, so rounding to 15 digits first
// gives back 1.00500000000000, and the next kept digit settles the tie. printf cannot do the
// second step: it rounds ties to even.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

Decimal FifteenDigits(double v) {
  std::array<char, 32> buf{};
  // d.dddddddddddddde+XX: 15 significant digits.
  const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::scientific, 14);
  Decimal d;
  if (ec != std::errc{}) return d;
  const std::string_view text(buf.data(), static_cast<size_t>(end - buf.data()));
  const size_t e = text.find('e');
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), d.exponent);
  d.digits.push_back(text[0]);
  d.digits.append(text.substr(2, e - 2));
  return d;
}

// Keeps the first `kept` digits, the next one deciding, halves away from zero. True when the
// carry ran out of the front ("999" became "1000").
bool KeepDigits(std::string& digits, size_t kept) {
  const bool roundUp = kept < digits.size() && digits[kept] >= '5';
  digits.resize(kept, '0');
  if (!roundUp) return false;
  size_t i = kept;
  while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
  if (i > 0) {
    ++digits[i - 1];
    return false;
  }
  digits.insert(digits.begin(), '1');
  return true;
}

// "ddd.dd" from the digits, `whole` of them before the point.
void AppendMantissa(const std::string& digits, size_t whole, std::string& out) {
  out.append(digits, 0, whole);
  out += '.';
  out.append(digits, whole, 2);
}

std::atomic<int32_t> gNotation{static_cast<int32_t>(Notation::Letters)};

// An amount from 1000 up to the last unit, in `notation`.
std::string FormatScaled(double num, Notation notation) {
  size_t k = 0;
  while (k + 1 < kUnits.size() && !(num < kUnits[k + 1].divisor)) ++k;
  // Every notation rounds the same quotient, so none of them can show a digit the letters do not.
  Decimal q = FifteenDigits(num / kUnits[k].divisor);
  if (q.digits.empty()) return {};
  const int unitExponent = 3 * static_cast<int>(k + 1);
  std::string out;
  out.reserve(12);
  switch (notation) {
    case Notation::Scientific: {
      int exponent = unitExponent + q.exponent;
      // 9.999e5 is 1.00e6: a mantissa of 10.00 is never shown.
      if (KeepDigits(q.digits, 3)) {
        q.digits.pop_back();
        ++exponent;
      }
      AppendMantissa(q.digits, 1, out);
      out += 'e';
      out += std::to_string(exponent);
      return out;
    }
    case Notation::Engineering: {
      int exponent = unitExponent;
      size_t whole = static_cast<size_t>(q.exponent) + 1;
      if (whole > 3) {  // the quotient itself came out at 1000
        whole -= 3;
        exponent += 3;
      }
      // 999.999e3 is 1.00e6, not 1000.00e3: the mantissa stays below 1000.
      if (KeepDigits(q.digits, whole + 2) && ++whole > 3) {
        whole = 1;
        exponent += 3;
        q.digits.resize(3);
      }
      AppendMantissa(q.digits, whole, out);
      out += 'e';
      out += std::to_string(exponent);
      return out;
    }
    case Notation::Letters:
      break;
  }
  // The unit is chosen before rounding, so 999999 shows as "1000.00K".
  KeepDigits(q.digits, static_cast<size_t>(q.exponent) + 3);
  AppendMantissa(q.digits, q.digits.size() - 2, out);
  out += kUnits[k].name;
  return out;
}

}  // namespace

std::string FormatAmount(double num, Notation notation) {
  if (num < 1000) return TruncatedInteger(num);
  if (!(num < kNoUnitAbove)) return {};  // also NaN
  // A battle shows the same few amounts over and over (a hero's damage, the counters), and
  // rounding to decimal digits is dear: the latest amounts are kept by their exact bits.
  struct Shown {
    uint64_t bits = 0;  // those of 0.0, never an amount kept here: an empty place matches nothing
    Notation notation = Notation::Letters;
    std::string text;
  };
  thread_local std::array<Shown, 64> shown;
  uint64_t bits = 0;
  std::memcpy(&bits, &num, sizeof bits);
  Shown& slot = shown[((bits ^ (bits >> 29)) * 0x9E3779B97F4A7C15ull) >> 58];
  if (slot.bits != bits || slot.notation != notation) {
    slot.text = FormatScaled(num, notation);
    slot.bits = bits;
    slot.notation = notation;
  }
  return slot.text;
}

void SetNotation(Notation notation) { gNotation.store(static_cast<int32_t>(notation), std::memory_order_relaxed); }

Notation CurrentNotation() { return static_cast<Notation>(gNotation.load(std::memory_order_relaxed)); }

std::string ChangeLongNumToStringK(double num) { return FormatAmount(num, CurrentNotation()); }
