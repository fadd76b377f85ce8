// SPDX-License-Identifier: MIT
#pragma once

// What the groups of a weapon's property string do to the hero stats.

#include <cstdint>
#include <string_view>
#include <vector>

#include "weapons/hero_stats.h"

namespace weapons {

// One three-character group of a weapon's property string: two code digits and a grade digit.
// A group whose characters are not digits reads as code -1, which no effect matches.
struct PropertyGroup {
  int32_t code = -1;
  int32_t grade = 0;
};

// The groups that count at `level`: one per five levels, never a trailing incomplete group.
std::vector<PropertyGroup> ActivePropertyGroups(std::string_view propertyString, int32_t level);

// Attack a weapon contributes by itself: level × 2^(id+1), or 2^id while still at level 0.
int64_t WeaponBaseAtk(int32_t weaponId, int32_t level);

// Final damage share that grades 4 to 9 add to the attack multiplier; 0 for the others.
float GradeFinalHurtBonus(int32_t grade);

// Applies one group of a weapon whose base attack is `baseAtk`. An unknown code or grade changes
// nothing at all, not even the final damage share.
void ApplyPropertyGroup(HeroStats& stats, PropertyGroup group, int64_t baseAtk, float heroInitSpd);

// Final damage percentage of the rebirth weapon skill at `lv`.
int32_t RebirthWeaponFinalHurtPer(int32_t lv);

}  // namespace weapons
