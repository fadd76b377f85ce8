// SPDX-License-Identifier: MIT
#include "weapons/property_lines.h"

#include <array>
#include <cstdint>

#include "ui/language.h"

namespace weapons {

namespace {

// Writes one property group as a line of rich text. PropertyLineText splits the group into code
// and grade, finds the code in kCodes, has Language fill in the value for that grade, and appends
// the coloured tier. A group that is damaged or has no entry goes through Printable into the
// unknown-property text instead.
struct CodeText {
  int32_t code;
  std::string_view key;
  std::array<int32_t, 3> values;  // grade 1 / 2 / 3 and above
};

// The values are the steps of ApplyPropertyGroup as the player reads them, shares in percent and
// counts as they are: 0.06f there is 6 here. Change both together, or the list promises something
// the stats do not give.
constexpr CodeText kCodes[] = {
    {1, "PropertyAtk", {6, 12, 20}},        {2, "PropertySpd", {3, 6, 10}},
    {3, "PropertyHeroNum", {0, 0, 1}},  // only grade 3 and above give a hero
    {11, "PropertyProb1", {2, 4, 6}},       {12, "PropertyHurt1", {100, 200, 300}},
    {13, "PropertyRange1", {10, 20, 30}},   {21, "PropertyProb2", {2, 4, 6}},
    {22, "PropertyHurt2", {100, 200, 300}}, {23, "PropertyRange2", {10, 20, 30}},
    {31, "PropertyProb3", {2, 4, 6}},       {32, "PropertyHurt3", {100, 200, 300}},
    {33, "PropertyRange3", {1, 2, 3}},      {41, "PropertyProb4", {2, 4, 6}},
    {42, "PropertyHurt4", {100, 200, 300}}, {43, "PropertyRange4", {1, 2, 3}},
    {51, "PropertyProb5", {2, 4, 6}},       {52, "PropertyHurt5", {100, 200, 300}},
    {53, "PropertyRange5", {10, 20, 30}},
};

constexpr std::array<std::string_view, 6> kHighTiers = {"（SS）", "（SSS）", "（4S）", "（5S）", "（6S）", "（7S）"};
// GradeFinalHurtBonus in percent, indexed by grade - 4 like the tiers above.
constexpr std::array<std::string_view, 6> kFinalHurt = {"10", "20", "40", "60", "80", "100"};

int32_t Digit(char c) { return c >= '0' && c <= '9' ? c - '0' : -1; }

// The raw characters of a damaged group, shown only as digits and '?' so that no markup gets in.
std::string Printable(std::string_view group) {
  std::string out;
  // Works byte by byte, so a character of several bytes becomes several question marks.
  for (char c : group) out += Digit(c) >= 0 ? c : '?';
  return out;
}

}  // namespace

std::string PropertyLineText(const Language& language, std::string_view group) {
  // The size is tested before each index, so an empty or short group reads as -1 and ends up as
  // unknown.
  const int32_t hi = group.size() == 3 ? Digit(group[0]) : -1;
  const int32_t lo = group.size() == 3 ? Digit(group[1]) : -1;
  const int32_t grade = group.size() == 3 ? Digit(group[2]) : -1;
  const CodeText* entry = nullptr;
  if (hi >= 0 && lo >= 0)
    for (const CodeText& c : kCodes)
      if (c.code == hi * 10 + lo) entry = &c;
  // Past this line the entry exists and the grade is 1 to 9, which the array indexes below rely
  // on.
  if (!entry || grade < 1 || grade > 9) return language.GetLanguageText("PropertyUnknown", Printable(group));

  // Grades above 3 show the grade 3 value: "017" reads 20, then final damage 60 and the tier at
  // index 3.
  const int32_t value = entry->values[static_cast<size_t>(std::min(grade, 3) - 1)];
  std::string line = language.GetLanguageText(entry->key, std::to_string(value));
  switch (grade) {
    case 1:
      return line + "<color=#adf426>（B）</color>";
    case 2:
      return line + "<color=#7ce9ff>（A）</color>";
    case 3:
      return line + "<color=#ff0000>（S）</color>";
    default: {
      const size_t tier = static_cast<size_t>(grade - 4);
      return line + language.GetLanguageText("PropertyFinalHurt", kFinalHurt[tier]) + "<color=#FBDC09>" +
             std::string(kHighTiers[tier]) + "</color>";
    }
  }
}

}  // namespace weapons
