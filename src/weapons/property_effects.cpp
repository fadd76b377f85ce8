// SPDX-License-Identifier: MIT
#include "weapons/property_effects.h"

#include <algorithm>
#include <cmath>

#include "platform/base/saturating.h"

namespace weapons {

namespace {

// Turns a weapon's property string into changes on HeroStats. ActivePropertyGroups cuts out the
// groups the level has opened, and ApplyPropertyGroup adds the effect of one of them, scaled by a
// base attack such as WeaponBaseAtk returns. Effects are sums on top of what the stats already
// hold, so applying a group twice counts it twice. The two final damage functions turn a grade or
// a skill level into a bonus.
int32_t Digit(char c) { return c >= '0' && c <= '9' ? c - '0' : -1; }

// Float to int32 is undefined out of range, so clamp before converting.
int32_t CeilToInt32(float v) {
  float c = std::ceil(v);
  // Written as a negated test so that NaN, which fails every comparison, also lands here instead
  // of reaching the cast.
  if (!(c > -2147483648.0f)) return INT32_MIN;
  if (c >= 2147483648.0f) return INT32_MAX;
  return static_cast<int32_t>(c);
}

}  // namespace

std::vector<PropertyGroup> ActivePropertyGroups(std::string_view s, int32_t level) {
  // Level 12 with a 12-character string gives min(2, 4) = 2 groups. A negative level gives a count
  // of zero or less, so the loop does not run.
  const int64_t count = std::min<int64_t>(level / 5, static_cast<int64_t>(s.size() / 3));
  std::vector<PropertyGroup> groups;
  for (int64_t k = 0; k < count; ++k) {
    const size_t at = static_cast<size_t>(3 * k);
    int32_t hi = Digit(s[at]), lo = Digit(s[at + 1]), grade = Digit(s[at + 2]);
    PropertyGroup g;
    // A damaged group is still pushed, so later groups keep their position.
    if (hi >= 0 && lo >= 0) g.code = hi * 10 + lo;
    g.grade = grade;
    groups.push_back(g);
  }
  return groups;
}

int64_t WeaponBaseAtk(int32_t weaponId, int32_t level) {
  // Weapon 2 gives 10 × 8 = 80 at level 10 and 4 at level 0. The id must be a valid shift count,
  // as nothing here clamps it.
  if (level != 0) return static_cast<int64_t>(level) * (int64_t{1} << (weaponId + 1));
  return int64_t{1} << weaponId;
}

float GradeFinalHurtBonus(int32_t grade) {
  static constexpr float kBonus[] = {0.1f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
  if (grade < 4 || grade > 9) return 0.0f;
  return kBonus[grade - 4];
}

void ApplyPropertyGroup(HeroStats& s, PropertyGroup g, int64_t baseAtk, float heroInitSpd) {
  // Must come before the index below: grade 0 would turn into -1.
  if (g.grade < 1 || g.grade > 9) return;
  // Grades above 3 keep the strongest strength and add final damage on top.
  const size_t k = static_cast<size_t>(std::min(g.grade, 3) - 1);
  static constexpr float kChance[] = {0.02f, 0.04f, 0.06f};
  static constexpr float kHurt[] = {1.0f, 2.0f, 3.0f};
  static constexpr float kRange[] = {0.1f, 0.2f, 0.3f};
  static constexpr int32_t kCount[] = {1, 2, 3};
  switch (g.code) {
    case 1: {
      static constexpr float kAtk[] = {0.06f, 0.12f, 0.2f};
      // Rounded up for each group: base 80 at grade 2 is 9.6, so 10 is added.
      s.heroAtk += static_cast<double>(std::ceil(static_cast<float>(baseAtk) * kAtk[k]));
      break;
    }
    case 2: {
      static constexpr float kSpd[] = {0.03f, 0.06f, 0.1f};
      // The share is taken from heroInitSpd, not from the running heroSpd, so groups do not
      // compound: two of grade 3 on 1000 add 200, not 210.
      s.heroSpd += static_cast<float>(CeilToInt32(heroInitSpd * kSpd[k]));
      break;
    }
    case 3:
      if (k == 2) s.heroNum += 1;
      break;
    case 11:
      s.skillRoundProb += kChance[k];
      break;
    case 12:
      s.skillRoundHurtMultiple += kHurt[k];
      break;
    case 13:
      s.skillRoundRangeMultiple += kRange[k];
      break;
    case 21:
      s.skillRowColProb += kChance[k];
      break;
    case 22:
      s.skillRowColHurtMultiple += kHurt[k];
      break;
    case 23:
      s.skillRowColRangeMultiple += kRange[k];
      break;
    case 31:
      s.skillRowProb += kChance[k];
      break;
    case 32:
      s.skillRowHurtMultiple += kHurt[k];
      break;
    case 33:
      s.skillRowNum += kCount[k];
      break;
    case 41:
      s.skillColProb += kChance[k];
      break;
    case 42:
      s.skillColHurtMultiple += kHurt[k];
      break;
    case 43:
      s.skillColNum += kCount[k];
      break;
    case 51:
      s.skillXRowColProb += kChance[k];
      break;
    case 52:
      s.skillXRowColHurtMultiple += kHurt[k];
      break;
    case 53:
      s.skillXRowColRangeMultiple += kRange[k];
      break;
    default:
      return;
  }
  s.heroAtkMul += GradeFinalHurtBonus(g.grade);
}

int32_t RebirthWeaponFinalHurtPer(int32_t lv) {
  // A corrupt negative level must not overflow.
  if (lv <= 20) return platform::ClampTo<int32_t>(int64_t{5} * lv);
  // Each band starts where the one before ends: level 40 gives 300 by this formula and by the
  // next, and level 120 reaches the 3100 that holds from there on.
  if (lv <= 40) return 10 * lv - 100;
  if (lv <= 60) return 20 * lv - 500;
  if (lv <= 80) return 30 * lv - 1100;
  if (lv <= 100) return 40 * lv - 1900;
  if (lv <= 120) return 50 * lv - 2900;
  return 3100;
}

}  // namespace weapons
