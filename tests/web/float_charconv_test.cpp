// SPDX-License-Identifier: MIT
// The browser build's floating-point to_chars/from_chars (web/compat/float_charconv.h, standing in
// for what libc++ 13 lacks) against libstdc++'s std::to_chars/from_chars on the desktop: the
// dumps and the notation's 15-digit rounding must read the same in both builds.
#include "web/compat/float_charconv.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace rc = ricochet_compat;
using std::chars_format;

// Runs the compat conversions and the library's own on the same input and demands identical text,
// error codes, end positions and values. Call gives each writer a guarded buffer and returns an
// Out. CompareShortest, ComparePrecision and CompareParse set two results side by side, report
// each difference and return how many there were, and CompareAll applies them to a list of values.
// The lists come from EdgeValues, which picks the hard spots of a type, and RandomValues, which is
// seeded and so repeats from run to run. The last tests add malformed text, buffers that are too
// small and fixed expected strings.
struct Out {
  std::string text;
  std::errc ec;
};

// Shows the raw bits, so that values which print alike can be told apart: 0 and -0 differ in the
// top bit, and NaNs differ in sign and payload. CompareParse also uses the result as its equality
// test, since == would call 0 and -0 equal.
template <class T>
std::string Bits(T v) {
  char buf[40];
  if constexpr (sizeof(T) == 8) {
    uint64_t b;
    std::memcpy(&b, &v, 8);
    std::snprintf(buf, sizeof buf, "0x%016llx", static_cast<unsigned long long>(b));
  } else {
    uint32_t b;
    std::memcpy(&b, &v, 4);
    std::snprintf(buf, sizeof buf, "0x%08x", b);
  }
  return buf;
}

// Both results of one call shape, from a buffer of `size` characters.
template <class F>
Out Call(F call, size_t size = 1600) {
  // One character more than the call is told about. It keeps its '#' unless the writer steps past
  // last. The default of 1600 holds the longest form asked for: the largest double at fixed 1100
  // takes a sign, 309 digits, a point and 1100 decimals, 1411 in all.
  std::vector<char> buf(size + 1, '#');
  const std::to_chars_result r = call(buf.data(), buf.data() + size);
  if (r.ec != std::errc()) {
    EXPECT_EQ(r.ptr, buf.data() + size) << "a failed to_chars returns last";
    // The text is dropped on failure because the buffer's contents are then unspecified; just the
    // error code is compared.
    return {"", r.ec};
  }
  EXPECT_EQ(buf[size], '#') << "wrote past last";
  return {std::string(buf.data(), r.ptr), r.ec};
}

const chars_format kFormats[] = {chars_format::fixed, chars_format::scientific, chars_format::general,
                                 chars_format::hex};
const char* Name(chars_format f) {
  return f == chars_format::fixed        ? "fixed"
         : f == chars_format::scientific ? "scientific"
         : f == chars_format::general    ? "general"
                                         : "hex";
}

// Every shortest form of v; returns the number of differences (each also reported).
template <class T>
int CompareShortest(T v) {
  // Covers the overload without a format, which picks the shorter notation itself, and then the
  // four explicit formats. Both sides go through Call, so the buffer checks apply to the library
  // as well.
  int bad = 0;
  auto check = [&](const char* what, const Out& mine, const Out& lib) {
    // The error code is compared too, because a failed call and an empty result have the same
    // text.
    if (mine.text == lib.text && mine.ec == lib.ec) return;
    ++bad;
    ADD_FAILURE() << what << " of " << Bits(v) << ": compat '" << mine.text << "', libstdc++ '" << lib.text << "'";
  };
  check("plain", Call([&](char* f, char* l) { return rc::to_chars(f, l, v); }),
        Call([&](char* f, char* l) { return std::to_chars(f, l, v); }));
  for (chars_format fmt : kFormats)
    check(Name(fmt), Call([&](char* f, char* l) { return rc::to_chars(f, l, v, fmt); }),
          Call([&](char* f, char* l) { return std::to_chars(f, l, v, fmt); }));
  return bad;
}

// The forms with a precision, those the game calls among them (fixed 1100, scientific 14).
template <class T>
int ComparePrecision(T v, const std::vector<std::pair<chars_format, int>>& forms) {
  int bad = 0;
  for (const auto& form : forms) {
    const chars_format fmt = form.first;  // not a structured binding: clang 14 cannot capture one
    const int p = form.second;
    // A precision asks for correctly rounded digits of the exact binary value, not the shortest
    // text that reads back, so this exercises other rules than CompareShortest.
    const Out mine = Call([&](char* f, char* l) { return rc::to_chars(f, l, v, fmt, p); });
    const Out lib = Call([&](char* f, char* l) { return std::to_chars(f, l, v, fmt, p); });
    if (mine.text == lib.text && mine.ec == lib.ec) continue;
    ++bad;
    ADD_FAILURE() << Name(fmt) << " precision " << p << " of " << Bits(v) << ": compat '" << mine.text
                  << "', libstdc++ '" << lib.text << "'";
  }
  return bad;
}

// A precision of -1 counts as omitted, as in printf, which means six decimals for fixed. Hex 13
// shows the whole fraction of a double, 52 bits / 4, while 5 has to round and 20 pads with zeros.
const std::vector<std::pair<chars_format, int>> kAllPrecisions = {
    {chars_format::fixed, -1},      {chars_format::fixed, 0},       {chars_format::fixed, 1},
    {chars_format::fixed, 2},       {chars_format::fixed, 6},       {chars_format::fixed, 17},
    {chars_format::fixed, 1100},    {chars_format::scientific, -1}, {chars_format::scientific, 0},
    {chars_format::scientific, 1},  {chars_format::scientific, 5},  {chars_format::scientific, 14},
    {chars_format::scientific, 16}, {chars_format::scientific, 40}, {chars_format::general, -1},
    {chars_format::general, 0},     {chars_format::general, 1},     {chars_format::general, 6},
    {chars_format::general, 15},    {chars_format::general, 17},    {chars_format::hex, -1},
    {chars_format::hex, 0},         {chars_format::hex, 1},         {chars_format::hex, 3},
    {chars_format::hex, 5},         {chars_format::hex, 13},        {chars_format::hex, 20},
};
// A short list for the long random runs: 6000 values with these 5 forms make 30000 comparisons,
// where the 27 forms above would make 162000.
const std::vector<std::pair<chars_format, int>> kGamePrecisions = {
    {chars_format::scientific, 14}, {chars_format::fixed, 1100}, {chars_format::fixed, 2},
    {chars_format::general, 6},     {chars_format::hex, 2},
};

// Reads text with both, all formats; the same end, error and value (bit for bit, NaN by sign).
template <class T>
int CompareParse(const std::string& text) {
  int bad = 0;
  for (chars_format fmt : {chars_format::general, chars_format::fixed, chars_format::scientific, chars_format::hex}) {
    // Both start from the same value, exact in float and double. from_chars leaves its output
    // alone when nothing matches, so a reader that writes to it anyway shows up as a difference.
    T mine = T(42.5), lib = T(42.5);
    const char* b = text.data();
    const char* e = b + text.size();
    const std::from_chars_result rm = rc::from_chars(b, e, mine, fmt);
    const std::from_chars_result rl = std::from_chars(b, e, lib, fmt);
    // libstdc++'s hexadecimal reader (GCC 12) drops the sign of "-nan"; the compat keeps it there
    // as every other reader does. Nothing reads a NaN in hexadecimal.
    const bool nanSign = fmt != chars_format::hex;
    // NaN needs its own branch: its payload may differ between the readers, so just being NaN and
    // the sign are compared. Other values must match bit for bit, which keeps -0 apart from 0.
    const bool same = rm.ptr == rl.ptr && rm.ec == rl.ec &&
                      (std::isnan(lib) ? std::isnan(mine) && (!nanSign || std::signbit(mine) == std::signbit(lib))
                                       : Bits(mine) == Bits(lib));
    if (same) continue;
    ++bad;
    ADD_FAILURE() << "from_chars<" << (sizeof(T) == 8 ? "double" : "float") << "> " << Name(fmt) << " of '" << text
                  << "': compat used " << (rm.ptr - b) << " ec " << static_cast<int>(rm.ec) << " value " << Bits(mine)
                  << ", libstdc++ used " << (rl.ptr - b) << " ec " << static_cast<int>(rl.ec) << " value " << Bits(lib);
  }
  return bad;
}

// Collects values where conversions tend to go wrong: the ends of the range, the step between
// subnormal and normal numbers, rounding ties and switches between fixed and scientific.
// Duplicates can occur, above all for float, where near neighbours round to one value, and they do
// no harm.
template <class T>
std::vector<T> EdgeValues() {
  using L = std::numeric_limits<T>;
  // Among the decimals are exact ties and near ties. 2.5 is stored exactly and goes to the even 2
  // at no decimals, while the double 2.675 lies slightly below its decimal and gives 2.67 at two.
  std::vector<T> v = {
      T(0),
      -T(0),
      L::denorm_min(),
      -L::denorm_min(),
      L::min(),
      std::nextafter(L::min(), T(0)),
      std::nextafter(L::min(), T(1)),
      L::max(),
      L::lowest(),
      std::nextafter(L::max(), T(0)),
      L::epsilon(),
      T(1),
      T(-1),
      T(0.1),
      T(0.2),
      T(0.3),
      T(0.7),
      T(1) / T(3),
      T(2) / T(3),
      T(0.06),
      T(0.5),
      T(1.5),
      T(2.5),
      T(0.125),
      T(0.375),
      T(9.5),
      T(0.95),
      T(1.005),
      T(2.675),
      T(1.0049999999999999),
      T(1.25e-5),
      T(1e-4),
      T(1e-5),
      T(9.9999e-5),
      T(123456),
      T(1234567),
      T(123000),
      T(100000),
      T(999999),
      T(1e6),
      T(16777216),
      T(16777217),
      T(9007199254740992.0),
      T(9007199254740993.0),
      T(1e21),
      T(1e22),
      T(1e23),
      T(123456789012.0),
      T(3e10),
      T(4.35),
      T(0.15),
      T(0.25),
      T(0.35),
      T(5e-5),
      T(299792458),
      T(6.02214076e23),
      L::infinity(),
      -L::infinity(),
      L::quiet_NaN(),
      -L::quiet_NaN(),
  };
  // The 1e15 boundaries of the notation (a decimal of up to 15 significant digits survives).
  for (double d : {1e15, 999999999999999.0, 999999999999999.9, 1e15 - 0.5, 1e15 + 1, 1e15 + 2, 1e16, 1e16 - 1, 1e16 - 2,
                   1e14, 99999999999999.99, 123456789012345.6, 1234567890123456.7})
    v.push_back(static_cast<T>(d));
  for (T base : {T(1e15), T(1e16), T(1e14), T(1e-15)}) {
    // Four steps to either side. For a double near 1e15 one step is 0.125, so this covers half a
    // unit up and down, where the fifteenth digit is decided.
    T up = base, down = base;
    for (int i = 0; i < 4; ++i) {
      up = std::nextafter(up, L::infinity());
      down = std::nextafter(down, T(0));
      v.push_back(up);
      v.push_back(down);
    }
  }
  // Powers of two, where the interval of values that read back is lopsided, and their neighbours;
  // powers of ten and their neighbours.
  for (int e = L::min_exponent - L::digits; e <= L::max_exponent - 1; ++e) {
    // The exponent starts at that of the smallest subnormal, -1021 - 53 = -1074 for double and
    // -149 for float, and ends at the largest finite power, 1023 or 127. The lower neighbour of
    // the first one is zero.
    const T p = std::ldexp(T(1), e);
    v.push_back(p);
    v.push_back(std::nextafter(p, T(0)));
    v.push_back(std::nextafter(p, L::infinity()));
  }
  // Starting 8 below the smallest normal power of ten reaches into the subnormals: -315 for
  // double, -45 for float.
  for (int e = L::min_exponent10 - 8; e <= L::max_exponent10; ++e) {
    // Computed in long double and then narrowed, so that on platforms where that type is wider the
    // power's own rounding error disturbs the result less.
    const T p = static_cast<T>(std::pow(10.0L, e));
    v.push_back(p);
    v.push_back(std::nextafter(p, T(0)));
    v.push_back(std::nextafter(p, L::infinity()));
    // With e = 0 this gives 5 * 0.1 = 0.5, half a unit of the digit above it.
    v.push_back(static_cast<T>(5 * std::pow(10.0L, e - 1)));  // ties of the form x.5
  }
  // Amounts as the notation sees them: quotients by 1000^k, halves of the last shown digit.
  for (double n : {1005.0, 1015.0, 1025.0, 2675.0, 9995.0, 999500.0, 1234567.0, 45600000000000.0})
    for (double k = 1e3; k <= 1e15; k *= 1e3) v.push_back(static_cast<T>(n / k));
  return v;
}

// Random values: any bit pattern (finite, all exponents) and decimal-looking amounts.
template <class T>
std::vector<T> RandomValues(uint64_t seed, int count) {
  // A fixed seed gives the same sequence each time, so a reported difference can be reproduced.
  std::mt19937_64 rng(seed);
  std::vector<T> v;
  // Each completed round adds three values, so the counts used here, 6000 and 300, are met
  // exactly; another count could be exceeded by up to two.
  while (static_cast<int>(v.size()) < count) {
    T x;
    if constexpr (sizeof(T) == 8) {
      const uint64_t b = rng();
      std::memcpy(&x, &b, 8);
    } else {
      const auto b = static_cast<uint32_t>(rng());
      std::memcpy(&x, &b, 4);
    }
    // An exponent field of all ones means infinity or NaN. Such a pattern is drawn again, as
    // EdgeValues already supplies those.
    if (!std::isfinite(x)) continue;
    v.push_back(x);
    // n / 10^k and n * 10^k, as counters, percentages and prices are.
    const auto n = static_cast<double>(rng() % 100000000);
    // k runs from -20 to 19. With n below 1e8 the product stays below 1e27, well inside the range
    // of a float.
    const int k = static_cast<int>(rng() % 40) - 20;
    v.push_back(static_cast<T>(n * std::pow(10.0, k)));
    // Two decimals, as in a price: n = 12345 becomes 123.45, which has no exact binary form.
    v.push_back(static_cast<T>(n / 100.0));
  }
  return v;
}

// For each value it checks the writers first and then feeds the library's text to both readers.
// The reading half thus uses text known to come from the library, and a difference in the compat
// writer does not spill over into it.
template <class T>
void CompareAll(const std::vector<T>& values, const std::vector<std::pair<chars_format, int>>& precisions) {
  int bad = 0;
  for (T v : values) {
    bad += CompareShortest(v);
    bad += ComparePrecision(v, precisions);
    // What libstdc++ writes reads back alike: shortest, and 17 (9) significant digits.
    bad += CompareParse<T>(Call([&](char* f, char* l) { return std::to_chars(f, l, v); }).text);
    // Sixteen decimals after the leading digit make 17 significant digits, enough to identify any
    // double. For a float that is more than the 9 it needs, so the reader also has to round a long
    // decimal.
    bad += CompareParse<T>(
        Call([&](char* f, char* l) { return std::to_chars(f, l, v, chars_format::scientific, 16); }).text);
    bad += CompareParse<T>(Call([&](char* f, char* l) { return std::to_chars(f, l, v, chars_format::hex); }).text);
    // The limit keeps one broken rule from flooding the log with thousands of messages. ASSERT
    // leaves just this function, which must return void for it, so a second CompareAll in the same
    // test still runs.
    ASSERT_LT(bad, 20) << "stopping after 20 differences";
  }
}

TEST(FloatCharconvTest, EdgeDoublesReadAsLibstdcxxWritesThem) { CompareAll(EdgeValues<double>(), kAllPrecisions); }

TEST(FloatCharconvTest, EdgeFloatsReadAsLibstdcxxWritesThem) { CompareAll(EdgeValues<float>(), kAllPrecisions); }

TEST(FloatCharconvTest, RandomDoublesReadAsLibstdcxxWritesThem) {
  CompareAll(RandomValues<double>(20261225, 6000), kGamePrecisions);
}

TEST(FloatCharconvTest, RandomFloatsReadAsLibstdcxxWritesThem) {
  CompareAll(RandomValues<float>(20261226, 6000), kGamePrecisions);
}

TEST(FloatCharconvTest, EveryPrecisionOnSomeRandomValues) {
  // The full list of 27 forms, on few values to keep the time down. The random tests above take
  // many values with the short list instead.
  CompareAll(RandomValues<double>(7, 300), kAllPrecisions);
  CompareAll(RandomValues<float>(8, 300), kAllPrecisions);
}

// Each text is read in all four formats as double and as float, so one entry can be valid in some
// and refused in others: ffp0 is 255 in hex and no number in the decimal formats. Where a number
// is followed by other characters, the end position has to agree as well.
TEST(FloatCharconvTest, TextThatIsNoNumberOrOnlyStartsWithOne) {
  // Several entries sit on either side of a rounding limit. 9007199254740993 is 2^53 + 1, a tie
  // that goes to the even 9007199254740992 as a double; the same number with a 1 far behind the
  // point must go up to 9007199254740994. Likewise 1.7976931348623158e308 still rounds to the
  // largest double, and the next entry, ending in 159, overflows.
  int bad = 0;
  for (const char* s : {"",
                        "-",
                        "+1",
                        " 1",
                        "1 ",
                        ".",
                        "-.",
                        ".5",
                        "5.",
                        "-.5",
                        "0x1p3",
                        "0X1P3",
                        "1e",
                        "1e+",
                        "1e-",
                        "1E5",
                        "1e+5x",
                        "1.5e-3.2",
                        "00012",
                        "-0",
                        "-0.0e0",
                        "inf",
                        "INF",
                        "-Infinity",
                        "infin",
                        "infinityx",
                        "in",
                        "nan",
                        "NaN",
                        "-nan",
                        "nan(123)",
                        "nan(abc_1)",
                        "nan(",
                        "nan(1",
                        "nan()",
                        "nanx",
                        "1e400",
                        "-1e400",
                        "1e-400",
                        "1e-310",
                        "2.4703282292062327e-324",
                        "2.4703282292062328e-324",
                        "4.9406564584124654e-324",
                        "1e39",
                        "1e-46",
                        "1e-40",
                        "3.4028236e38",
                        "3.4028235677973366e38",
                        "3.4028235677973362e38",
                        "1.7976931348623158e308",
                        "1.7976931348623159e308",
                        "0.000000000000000000000000000000000000000000000000000000000001e60",
                        "123456789012345678901234567890123456789012345678901234567890",
                        "1.8p+1",
                        "1.8",
                        "-1p-2",
                        "1P4",
                        "1.8p",
                        "ffp0",
                        "FFp-1",
                        "f.f",
                        "0.0000000000001p-1022",
                        "1p-1075",
                        "1p1024",
                        "1.fffffffffffffp1023",
                        "1.000000000000008p0",
                        "9007199254740993",
                        "9007199254740993.0000000000000000001",
                        "0.1",
                        "1e15",
                        "999999999999999.9",
                        "1e",
                        "e5",
                        "-e5",
                        "1..2",
                        "1.2.3",
                        "0e0",
                        "0e99999",
                        "1e-99999",
                        "1e99999",
                        "12345678901234567890e-20"}) {
    bad += CompareParse<double>(s);
    bad += CompareParse<float>(s);
  }
  EXPECT_EQ(bad, 0);
}

TEST(FloatCharconvTest, TooSmallBufferSaysSoAsLibstdcxxDoes) {
  for (double v : {0.0, -1.5, 1e23, 0.1, 5e-324, 123456.0, std::numeric_limits<double>::quiet_NaN()}) {
    // The exact length of the shortest text, for instance 4 for -1.5. The sizes that follow are a
    // perfect fit, one character short and no room at all.
    const size_t n = Call([&](char* f, char* l) { return std::to_chars(f, l, v); }).text.size();
    for (size_t size : {n, n - 1, size_t{0}}) {
      const Out mine = Call([&](char* f, char* l) { return rc::to_chars(f, l, v); }, size);
      const Out lib = Call([&](char* f, char* l) { return std::to_chars(f, l, v); }, size);
      EXPECT_EQ(mine.text, lib.text) << v << " in " << size;
      EXPECT_EQ(mine.ec, lib.ec) << v << " in " << size;
      // The same sizes are used for a form of another length, so fit and failure fall differently.
      // 5e-324 has 6 characters, but at three decimals it is 0.000 and fits in 5; -1.500 needs 6
      // and does not fit in the 4 of -1.5.
      const Out mineP = Call([&](char* f, char* l) { return rc::to_chars(f, l, v, chars_format::fixed, 3); }, size);
      const Out libP = Call([&](char* f, char* l) { return std::to_chars(f, l, v, chars_format::fixed, 3); }, size);
      EXPECT_EQ(mineP.text, libP.text) << v << " in " << size;
      EXPECT_EQ(mineP.ec, libP.ec) << v << " in " << size;
    }
  }
}

// The forms the game writes, spelled out (readable_float.h, notation, fixed_format, totals).
TEST(FloatCharconvTest, TheGamesOwnForms) {
  auto text = [](auto call) { return Call(call).text; };
  // The float overload must be the one called: widened to double, the same value would read
  // 0.05999999865889549.
  EXPECT_EQ(text([](char* f, char* l) { return rc::to_chars(f, l, 0.06f); }), "0.06");
  // Without a format the shorter notation wins: 5 characters here against 16 digits.
  EXPECT_EQ(text([](char* f, char* l) { return rc::to_chars(f, l, 1e15); }), "1e+15");
  // Fixed wins by one character, 21 against the 22 of 1.2345678901234568e+20, and it then shows
  // the exact integer instead of filling up with zeros.
  EXPECT_EQ(text([](char* f, char* l) { return rc::to_chars(f, l, 123456789012345680000.0); }),
            "123456789012345683968");
  // The quotient is stored slightly below 1.005. Fifteen significant digits round that error away,
  // which is what the notation relies on.
  EXPECT_EQ(text([](char* f, char* l) { return rc::to_chars(f, l, 1005.0 / 1000, chars_format::scientific, 14); }),
            "1.00500000000000e+00");
  // 1e23 has no exact double. The fixed form prints the digits of the nearest one, which lies
  // below it.
  EXPECT_EQ(text([](char* f, char* l) { return rc::to_chars(f, l, 1e23, chars_format::fixed); }),
            "99999999999999991611392");
  EXPECT_EQ(text([](char* f, char* l) { return rc::to_chars(f, l, 0.1, chars_format::fixed, 20); }),
            "0.10000000000000000555");
  // to_chars writes no 0x in front, unlike printf with %a.
  EXPECT_EQ(text([](char* f, char* l) { return rc::to_chars(f, l, 2.0, chars_format::hex); }), "1p+1");
  float back = 0;
  const char* s = "0.06";
  // The end is the length of the text, 4 characters. Reading straight into a float rounds once, so
  // the result is the very value of the literal.
  rc::from_chars(s, s + 4, back);
  EXPECT_EQ(back, 0.06f);
}

}  // namespace
