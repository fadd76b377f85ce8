// SPDX-License-Identifier: MIT
#pragma once

// Floating-point to_chars / from_chars for a standard library that lacks them (libc++ 13, the one
// of Debian's emscripten 3.1.6), giving the same text as libstdc++'s std::to_chars/from_chars:
// the shortest round-trip digits, the same choice between fixed and scientific form and the same
// exponent form. Plain C++ with no platform test, so that the desktop tests compare it with
// libstdc++ (tests/web/float_charconv_test.cpp); the browser build reaches it through
// web/compat/charconv.
//
// The design trades speed for obvious correctness, leaving the digit work to the C library's
// correctly rounded snprintf and strtod/strtof (glibc on the desktop, musl in emscripten):
// - shortest digits: the nearest decimal of 1, 2, ... significant digits ("%.*e"), the first that
//   reads back as the same value. When the nearest one misses, its neighbour on the other side of
//   the value may still hit (the interval around a power of two is lopsided), and is tried too.
// - formats with a precision: "%.*e", "%.*f", "%.*g" directly; hexadecimal from the bits.
// - from_chars: the longest prefix of the standard's pattern is found here (no '+', no spaces,
//   no "0x"; inf/infinity/nan/nan(...) in any case), then read by strtod/strtof.
// Both C functions follow LC_NUMERIC: the program must keep the "C" locale (it never calls
// setlocale; musl in the browser has no other decimal point). long double is not provided.

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>
#include <type_traits>

namespace ricochet_compat {

namespace float_charconv_detail {

template <class T>
struct Limits;
template <>
struct Limits<float> {
  static constexpr int kMaxDigits = 9;  // max_digits10
  using Bits = uint32_t;
  static constexpr int kMantissaBits = 23;
  static constexpr int kExponentBits = 8;
  static constexpr int kBias = 127;
  static float Parse(const char* s) { return std::strtof(s, nullptr); }
};
template <>
struct Limits<double> {
  static constexpr int kMaxDigits = 17;
  using Bits = uint64_t;
  static constexpr int kMantissaBits = 52;
  static constexpr int kExponentBits = 11;
  static constexpr int kBias = 1023;
  static double Parse(const char* s) { return std::strtod(s, nullptr); }
};

// Reads s as T without disturbing errno.
template <class T>
T ParseC(const char* s) {
  const int saved = errno;
  const T v = Limits<T>::Parse(s);
  errno = saved;
  return v;
}

inline std::to_chars_result Put(char* first, char* last, const char* text, size_t n) {
  if (static_cast<size_t>(last - first) < n) return {last, std::errc::value_too_large};
  std::memcpy(first, text, n);
  return {first + n, std::errc()};
}

inline std::to_chars_result Put(char* first, char* last, const std::string& text) {
  return Put(first, last, text.data(), text.size());
}

// A significand of up to 17 decimal digits and the power of ten of its first digit.
struct Decimal {
  char digits[24] = {};
  int count = 0;
  int exponent = 0;
};

// Parses snprintf's "d.ddde+XX" (no sign) into a Decimal.
inline Decimal FromScientific(const char* s) {
  Decimal d;
  const char* p = s;
  for (; *p && *p != 'e'; ++p)
    if (*p != '.') d.digits[d.count++] = *p;
  d.exponent = std::atoi(p + 1);
  return d;
}

// "d.ddde<exponent>", for strtod/strtof.
inline void ToScientific(const Decimal& d, char* out, size_t size) {
  std::string s(1, d.digits[0]);
  if (d.count > 1) s.append(".").append(d.digits + 1, static_cast<size_t>(d.count - 1));
  std::snprintf(out, size, "%se%d", s.c_str(), d.exponent);
}

// The next decimal of the same number of digits away from zero (up) or towards zero (down).
inline Decimal Step(Decimal d, bool up) {
  int i = d.count - 1;
  if (up) {
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i >= 0) {
      ++d.digits[i];
    } else {  // 9.99 -> 10.0: one digit more in front, the last one drops
      d.digits[0] = '1';
      for (int k = 1; k < d.count; ++k) d.digits[k] = '0';
      ++d.exponent;
    }
  } else {
    while (i >= 0 && d.digits[i] == '0') d.digits[i--] = '9';
    if (i >= 0) --d.digits[i];
    if (d.digits[0] == '0') {  // 1.00 -> 0.999 is 9.99 one power lower
      for (int k = 0; k < d.count; ++k) d.digits[k] = '9';
      --d.exponent;
    }
  }
  return d;
}

// The shortest decimal that reads back as v (finite, > 0), the one nearest v among those of that
// length, as Ryu (libstdc++) chooses it. No trailing zeros in its digits.
template <class T>
Decimal Shortest(T v) {
  char text[64];
  Decimal found;
  for (int p = 1; p <= Limits<T>::kMaxDigits; ++p) {
    std::snprintf(text, sizeof text, "%.*e", p - 1, static_cast<double>(v));
    const T back = ParseC<T>(text);
    found = FromScientific(text);
    if (back == v) break;
    const Decimal other = Step(found, back < v);
    ToScientific(other, text, sizeof text);
    if (ParseC<T>(text) == v) {
      found = other;
      break;
    }
  }
  while (found.count > 1 && found.digits[found.count - 1] == '0') --found.count;
  return found;
}

inline std::string ExponentText(int e, char letter) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%c%c%02d", letter, e < 0 ? '-' : '+', e < 0 ? -e : e);
  return buf;
}

inline std::string ScientificText(const Decimal& d) {
  std::string s(1, d.digits[0]);
  if (d.count > 1) s.append(".").append(d.digits + 1, static_cast<size_t>(d.count - 1));
  return s + ExponentText(d.exponent, 'e');
}

// The fixed form of the shortest digits. A whole number with zeros after its digits is printed
// exactly ("as if by printf"): 1e23 is 99999999999999991611392.
inline std::string FixedText(const Decimal& d, double v) {
  if (d.exponent >= d.count - 1) {
    const int n = std::snprintf(nullptr, 0, "%.0f", v);
    std::string s(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(s.data(), s.size(), "%.0f", v);
    s.resize(static_cast<size_t>(n));
    return s;
  }
  if (d.exponent >= 0) {
    const size_t whole = static_cast<size_t>(d.exponent) + 1;
    return std::string(d.digits, whole) + "." + std::string(d.digits + whole, static_cast<size_t>(d.count) - whole);
  }
  return "0." + std::string(static_cast<size_t>(-d.exponent - 1), '0') +
         std::string(d.digits, static_cast<size_t>(d.count));
}

inline size_t FixedLength(const Decimal& d) {
  if (d.exponent >= d.count - 1) return static_cast<size_t>(d.exponent) + 1;
  if (d.exponent >= 0) return static_cast<size_t>(d.count) + 1;
  return static_cast<size_t>(d.count - d.exponent) + 1;
}

inline size_t ScientificLength(const Decimal& d) {
  const int e = d.exponent < 0 ? -d.exponent : d.exponent;
  return static_cast<size_t>(d.count) + (d.count > 1 ? 1 : 0) + 2 + (e >= 100 ? 3 : 2);
}

// "nan", "-nan", "inf", "-inf", or nothing for a finite value.
template <class T>
const char* NonFinite(T v) {
  if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  return nullptr;
}

// The hexadecimal form of v (finite): libstdc++'s "1.8p+1", "0.0000000000001p-1022", "0p+0".
// A negative precision gives the shortest form.
template <class T>
std::string HexText(T v, int precision) {
  using L = Limits<T>;
  typename L::Bits bits;
  std::memcpy(&bits, &v, sizeof bits);
  const int nibbles = (L::kMantissaBits + 3) / 4;
  const int shiftIn = nibbles * 4 - L::kMantissaBits;  // float's 23 bits fill six nibbles from the left
  const auto biased = static_cast<int>((bits >> L::kMantissaBits) & ((1u << L::kExponentBits) - 1));
  uint64_t mantissa = static_cast<uint64_t>(bits & ((typename L::Bits{1} << L::kMantissaBits) - 1)) << shiftIn;
  uint64_t lead = biased == 0 ? 0 : 1;
  int exponent = biased == 0 ? (mantissa == 0 ? 0 : 1 - L::kBias) : biased - L::kBias;
  int kept = nibbles;
  if (precision >= 0 && precision < nibbles) {
    const int drop = 4 * (nibbles - precision);
    const uint64_t full = (lead << (4 * nibbles)) | mantissa;
    uint64_t q = full >> drop;
    const uint64_t rest = full & ((uint64_t{1} << drop) - 1);
    const uint64_t half = uint64_t{1} << (drop - 1);
    if (rest > half || (rest == half && (q & 1))) ++q;  // ties to even
    lead = q >> (4 * precision);
    mantissa = q & ((uint64_t{1} << (4 * precision)) - 1);
    kept = precision;
  } else if (precision < 0) {
    while (kept > 0 && (mantissa & 0xf) == 0) {
      mantissa >>= 4;
      --kept;
    }
  }
  std::string s(1, static_cast<char>('0' + lead));
  if (kept > 0 || precision > 0) s += '.';
  for (int i = kept - 1; i >= 0; --i) s += "0123456789abcdef"[(mantissa >> (4 * i)) & 0xf];
  if (precision > kept) s.append(static_cast<size_t>(precision - kept), '0');
  char e[16];
  std::snprintf(e, sizeof e, "p%+d", exponent);
  return s + e;
}

// printf with one conversion and a precision, into [first, last).
inline std::to_chars_result Printf(char* first, char* last, const char* format, int precision, double v) {
  char small[128];
  const int n = std::snprintf(small, sizeof small, format, precision, v);
  if (n < 0) return {last, std::errc::value_too_large};
  if (static_cast<size_t>(n) < sizeof small) return Put(first, last, small, static_cast<size_t>(n));
  if (static_cast<size_t>(last - first) < static_cast<size_t>(n)) return {last, std::errc::value_too_large};
  std::string big(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), format, precision, v);
  return Put(first, last, big.data(), static_cast<size_t>(n));
}

inline bool Has(std::chars_format fmt, std::chars_format part) { return (fmt & part) == part; }

inline char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// True when [p, last) starts with the lower-case word, in any case.
inline bool StartsWith(const char* p, const char* last, const char* word) {
  for (; *word; ++word, ++p)
    if (p == last || Lower(*p) != *word) return false;
  return true;
}

inline bool IsDigit(char c, bool hex) {
  return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
}

// to_chars without a format: the shorter of fixed and scientific, fixed on a tie.
template <class T>
std::to_chars_result ToChars(char* first, char* last, T v) {
  static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);
  if (const char* text = NonFinite(v)) return Put(first, last, text, std::strlen(text));
  std::string sign = std::signbit(v) ? "-" : "";
  if (v == 0) return Put(first, last, sign + "0");
  const Decimal d = Shortest(std::fabs(v));
  if (FixedLength(d) <= ScientificLength(d))
    return Put(first, last, sign + FixedText(d, std::fabs(static_cast<double>(v))));
  return Put(first, last, sign + ScientificText(d));
}

// to_chars with a format, shortest round trip.
template <class T>
std::to_chars_result ToChars(char* first, char* last, T v, std::chars_format fmt) {
  static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);
  if (const char* text = NonFinite(v)) return Put(first, last, text, std::strlen(text));
  std::string sign = std::signbit(v) ? "-" : "";
  if (fmt == std::chars_format::hex) return Put(first, last, sign + HexText(std::fabs(v), -1));
  if (v == 0) return Put(first, last, sign + (fmt == std::chars_format::scientific ? "0e+00" : "0"));
  const Decimal d = Shortest(std::fabs(v));
  bool fixed = fmt == std::chars_format::fixed;
  // general: printf's %g with its default precision 6 chooses the form, the digits stay shortest.
  if (fmt == std::chars_format::general) fixed = d.exponent >= -4 && d.exponent < 6;
  if (fixed) return Put(first, last, sign + FixedText(d, std::fabs(static_cast<double>(v))));
  return Put(first, last, sign + ScientificText(d));
}

// to_chars with a format and a precision: printf's %.*f, %.*e, %.*g, or hexadecimal digits.
template <class T>
std::to_chars_result ToChars(char* first, char* last, T v, std::chars_format fmt, int precision) {
  static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);
  if (const char* text = NonFinite(v)) return Put(first, last, text, std::strlen(text));
  if (fmt == std::chars_format::hex)
    return Put(first, last, (std::signbit(v) ? "-" : "") + HexText(std::fabs(v), precision));
  const char* format = fmt == std::chars_format::fixed        ? "%.*f"
                       : fmt == std::chars_format::scientific ? "%.*e"
                                                              : "%.*g";
  return Printf(first, last, format, precision < 0 ? 6 : precision, static_cast<double>(v));
}

template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value, std::chars_format fmt) {
  static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);
  const char* p = first;
  const bool negative = p != last && *p == '-';
  if (negative) ++p;
  if (StartsWith(p, last, "inf")) {
    p += 3;
    if (StartsWith(p, last, "inity")) p += 5;
    value = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    return {p, std::errc()};
  }
  if (StartsWith(p, last, "nan")) {
    p += 3;
    if (p != last && *p == '(') {
      const char* q = p + 1;
      while (q != last && (IsDigit(*q, true) || (Lower(*q) >= 'a' && Lower(*q) <= 'z') || *q == '_')) ++q;
      if (q != last && *q == ')') p = q + 1;
    }
    value = std::copysign(std::numeric_limits<T>::quiet_NaN(), negative ? T(-1) : T(1));
    return {p, std::errc()};
  }
  const bool hex = fmt == std::chars_format::hex;
  const char* start = p;
  bool anyDigit = false, nonZero = false;
  for (; p != last && IsDigit(*p, hex); ++p) anyDigit = true, nonZero |= *p != '0';
  if (p != last && *p == '.') {
    const char* q = p + 1;
    for (; q != last && IsDigit(*q, hex); ++q) anyDigit = true, nonZero |= *q != '0';
    if (anyDigit) p = q;
  }
  if (!anyDigit) return {first, std::errc::invalid_argument};
  bool exponent = false;
  if ((hex || Has(fmt, std::chars_format::scientific)) && p != last && Lower(*p) == (hex ? 'p' : 'e')) {
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    if (q != last && IsDigit(*q, false)) {
      while (q != last && IsDigit(*q, false)) ++q;
      p = q;
      exponent = true;
    }
  }
  if (!hex && !exponent && Has(fmt, std::chars_format::scientific) && !Has(fmt, std::chars_format::fixed))
    return {first, std::errc::invalid_argument};
  std::string text = negative ? "-" : "";
  if (hex) text += "0x";
  text.append(start, p);
  const T v = ParseC<T>(text.c_str());
  if (std::isinf(v) || (v == 0 && nonZero)) return {p, std::errc::result_out_of_range};
  value = v;
  return {p, std::errc()};
}

}  // namespace float_charconv_detail

inline std::to_chars_result to_chars(char* first, char* last, float v) {
  return float_charconv_detail::ToChars(first, last, v);
}
inline std::to_chars_result to_chars(char* first, char* last, double v) {
  return float_charconv_detail::ToChars(first, last, v);
}
inline std::to_chars_result to_chars(char* first, char* last, float v, std::chars_format fmt) {
  return float_charconv_detail::ToChars(first, last, v, fmt);
}
inline std::to_chars_result to_chars(char* first, char* last, double v, std::chars_format fmt) {
  return float_charconv_detail::ToChars(first, last, v, fmt);
}
inline std::to_chars_result to_chars(char* first, char* last, float v, std::chars_format fmt, int precision) {
  return float_charconv_detail::ToChars(first, last, v, fmt, precision);
}
inline std::to_chars_result to_chars(char* first, char* last, double v, std::chars_format fmt, int precision) {
  return float_charconv_detail::ToChars(first, last, v, fmt, precision);
}
inline std::from_chars_result from_chars(const char* first, const char* last, float& v,
                                         std::chars_format fmt = std::chars_format::general) {
  return float_charconv_detail::FromChars(first, last, v, fmt);
}
inline std::from_chars_result from_chars(const char* first, const char* last, double& v,
                                         std::chars_format fmt = std::chars_format::general) {
  return float_charconv_detail::FromChars(first, last, v, fmt);
}

}  // namespace ricochet_compat
