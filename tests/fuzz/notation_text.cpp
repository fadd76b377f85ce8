// The number notation and the text table's placeholder filling, as every label shows amounts.

#include <array>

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
    case 0: language.GetLanguageText(key); break;
    case 1: language.GetLanguageText(key, a[0]); break;
    case 2: language.GetLanguageText(key, a[0], a[1]); break;
    case 3: language.GetLanguageText(key, a[0], a[1], a[2]); break;
    case 4: language.GetLanguageText(key, a[0], a[1], a[2], a[3]); break;
    default: language.GetLanguageText(key, a[0], a[1], a[2], a[3], a[4]); break;
  }
  return 0;
}
