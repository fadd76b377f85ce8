// SPDX-License-Identifier: MIT
#include "ui/notation.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct Case {
  double num;
  const char* expected;
};

TEST(NotationTest, FormatsTable) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<Case> cases = {
      // Below 1000: truncated toward zero, never rounded, no unit.
      {0, "0"},
      {0.4, "0"},
      {999.9, "999"},
      {999.99, "999"},
      {-5.7, "-5"},
      {-0.4, "0"},
      {-1e20, "-2147483648"},
      {-inf, "-2147483648"},
      // Exact powers of 1000 take the larger unit.
      {1000, "1.00K"},
      {1e6, "1.00M"},
      {1e9, "1.00B"},
      {1e12, "1.00AA"},
      {1e15, "1.00BB"},
      {1e87, "1.00ZZ"},
      {1234, "1.23K"},
      {1500000, "1.50M"},
      {123456789, "123.46M"},
      {2.5e13, "25.00AA"},
      // The unit is chosen before rounding.
      {999999, "1000.00K"},
      {999995, "1000.00K"},
      {std::nextafter(1e90, 0.0), "1000.00ZZ"},
      // Halves go away from zero on the decimal quotient, though 1.005, 1.015 and 2.675 are stored
      // a little below it; 1.125 and 1.375 are exact and ties-to-even would give 1.12 and 1.38.
      {1005, "1.01K"},
      {1015, "1.02K"},
      {1125, "1.13K"},
      {1375, "1.38K"},
      {2675, "2.68K"},
      {1.005e30, "1.01GG"},
      {9995, "10.00K"},
      // Only a true tie rounds up: these lie below it within the 15 digits that count.
      {1004999, "1.00M"},
      {1004.9999999999, "1.00K"},
      // Out of range.
      {1e90, ""},
      {1e300, ""},
      {inf, ""},
      {nan, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChangeLongNumToStringK(c.num), c.expected) << "num = " << c.num;
  }
}

TEST(NotationTest, UnitsFollowInOrder) {
  const std::vector<std::string> units = {"K",  "M",  "B",  "AA", "BB", "CC", "DD", "EE", "FF", "GG",
                                          "HH", "II", "JJ", "KK", "LL", "MM", "NN", "OO", "PP", "QQ",
                                          "RR", "SS", "TT", "UU", "VV", "WW", "XX", "YY", "ZZ"};
  for (size_t k = 1; k <= units.size(); ++k) {
    const std::string exponent = std::to_string(3 * k);
    EXPECT_EQ(ChangeLongNumToStringK(std::stod("2e" + exponent)), "2.00" + units[k - 1]) << k;
    // Just below the next power of 1000 still shows this unit.
    EXPECT_EQ(ChangeLongNumToStringK(std::stod("9.99e" + std::to_string(3 * k + 2))), "999.00" + units[k - 1]) << k;
  }
}

// Every notation on the same values; below 1000 and out of range they all agree.
TEST(NotationTest, EveryNotationOnOneTable) {
  struct Row {
    double num;
    const char* letters;
    const char* scientific;
    const char* engineering;
  };
  const double largest = std::nextafter(1e90, 0.0);
  const std::vector<Row> rows = {
      {0, "0", "0", "0"},
      {999, "999", "999", "999"},
      {-5e20, "-2147483648", "-2147483648", "-2147483648"},
      {1000, "1.00K", "1.00e3", "1.00e3"},
      {1234.5, "1.23K", "1.23e3", "1.23e3"},
      {12345678, "12.35M", "1.23e7", "12.35e6"},
      {123456789, "123.46M", "1.23e8", "123.46e6"},
      // The same tie rule on the same 15-digit value: halves away from zero in every notation.
      {1005, "1.01K", "1.01e3", "1.01e3"},
      {1004999, "1.00M", "1.00e6", "1.00e6"},
      // At a unit's end the letters keep the unit (as they always have); the others carry on to
      // the next power, so a mantissa never reads 10.00 or 1000.00.
      {999994, "999.99K", "1.00e6", "999.99e3"},
      {999999, "1000.00K", "1.00e6", "1.00e6"},
      {99995, "100.00K", "1.00e5", "100.00e3"},
      {9995, "10.00K", "1.00e4", "10.00e3"},
      {1e15, "1.00BB", "1.00e15", "1.00e15"},
      {1.5e45, "1.50LL", "1.50e45", "1.50e45"},
      {largest, "1000.00ZZ", "1.00e90", "1.00e90"},
      {1e90, "", "", ""},
      {std::numeric_limits<double>::max(), "", "", ""},
      {std::numeric_limits<double>::quiet_NaN(), "", "", ""},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(FormatAmount(r.num, Notation::Letters), r.letters) << r.num;
    EXPECT_EQ(FormatAmount(r.num, Notation::Scientific), r.scientific) << r.num;
    EXPECT_EQ(FormatAmount(r.num, Notation::Engineering), r.engineering) << r.num;
  }
}

TEST(NotationTest, TheShortFormFollowsTheNotationInUse) {
  EXPECT_EQ(CurrentNotation(), Notation::Letters) << "the letters are the default";
  SetNotation(Notation::Engineering);
  EXPECT_EQ(ChangeLongNumToStringK(12345678), "12.35e6");
  SetNotation(Notation::Scientific);
  EXPECT_EQ(ChangeLongNumToStringK(12345678), "1.23e7");
  SetNotation(Notation::Letters);
  EXPECT_EQ(ChangeLongNumToStringK(12345678), "12.35M");
}

}  // namespace
