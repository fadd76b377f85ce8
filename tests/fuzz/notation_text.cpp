// SPDX-License-Identifier: MIT
// The number notation and the text table's placeholder filling, as every label shows amounts.

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "fuzz_bytes.h"
#include "ui/language.h"
#include "ui/notation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Bytes in(data, size);

  const uint8_t numbers = in.Take<uint8_t>() % 8;
  for (uint8_t i = 0; i < numbers && in.Left() > 0; ++i) {
    const double d = in.Take<double>();
    const std::string s = ChangeLongNumToStringK(d);
    // The short form is for a label: a handful of characters at most.
    fuzz::Require(s.size() <= 24, "a notation longer than a label can hold");
    const std::string letters = FormatAmount(d, Notation::Letters);
    fuzz::Require(s == letters, "the default notation is not the letters");
    for (Notation n : {Notation::Scientific, Notation::Engineering}) {
      const std::string t = FormatAmount(d, n);
      fuzz::Require(t.size() <= 24, "a notation longer than a label can hold");
      // The same values show nothing, and below 1000 the same integer.
      fuzz::Require(t.empty() == letters.empty(), "notations disagree on what can be shown");
      if (t.empty()) continue;
      if (!(d >= 1000)) {
        fuzz::Require(t == letters, "notations disagree below 1000");
        continue;
      }
      // m.dd e X, with the mantissa in range and the value read back within the rounding.
      const size_t e = t.find('e');
      fuzz::Require(e != std::string::npos && e + 1 < t.size() && e >= 4 && t[e - 3] == '.',
                    "not a mantissa and an exponent");
      const double mantissa = std::strtod(t.substr(0, e).c_str(), nullptr);
      const long exponent = std::strtol(t.c_str() + e + 1, nullptr, 10);
      fuzz::Require(mantissa >= 1 && mantissa < (n == Notation::Scientific ? 10 : 1000), "mantissa out of range");
      fuzz::Require(n == Notation::Scientific || exponent % 3 == 0, "engineering exponent not a multiple of 3");
      const double back = mantissa * std::pow(10.0, static_cast<double>(exponent));
      fuzz::Require(std::fabs(back - d) <= 0.0051 * d, "the value shown is not the amount");
    }
  }

  static const Language languages[] = {Language("CN"), Language("TC"), Language("EN")};
  const Language& language = languages[in.Take<uint8_t>() % 3];
  const auto keys = LanguageTextsEN();
  const uint16_t pick = in.Take<uint16_t>();
  // Mostly real keys (their texts hold the placeholders); sometimes a key made of the input.
  const std::string_view key = pick % 8 == 0 ? in.Text(64) : keys[pick % keys.size()].first;

  std::array<std::string_view, 5> a{};
  const uint8_t argc = in.Take<uint8_t>() % 6;
  for (uint8_t i = 0; i < argc; ++i) a[i] = in.Text(64);
  switch (argc) {
    case 0:
      language.GetLanguageText(key);
      break;
    case 1:
      language.GetLanguageText(key, a[0]);
      break;
    case 2:
      language.GetLanguageText(key, a[0], a[1]);
      break;
    case 3:
      language.GetLanguageText(key, a[0], a[1], a[2]);
      break;
    case 4:
      language.GetLanguageText(key, a[0], a[1], a[2], a[3]);
      break;
    default:
      language.GetLanguageText(key, a[0], a[1], a[2], a[3], a[4]);
      break;
  }
  return 0;
}
