// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {
class Random;
}

// Rolling random weapon properties: one group is two code digits and a grade digit ("013").
namespace weapons {

// Thresholds T9 .. T4 (index 0 = T9) for rebirth weapon skill level R, accumulated in single
// precision from the top grade down; each 20 levels of R open the next grade, 1 % per level.
std::array<float, 6> GradeThresholds(int32_t rebirthSkillLvAboutWeapon);

// The grade for a draw r from [0, 1].
int32_t GradeForDraw(float r, const std::array<float, 6>& thresholds);

// One new group for the weapon: a grade from the draw, then an entry of that grade's pool (grades
// 4 to 9 take a code of the grade-3 pool with their own grade digit).
std::string CreateAProperty(int32_t weaponId, int32_t rebirthSkillLvAboutWeapon, platform::Random& rand);

// A rerolled property string of n groups that differs from `current`: every group new (all), or
// one unlocked group replaced (single; `lockString` character k is '1' for a locked line k).
// Returns `current` unchanged when a single reroll has no unlocked line to change.
std::string CreateNewRandomProperty(int32_t weaponId, int32_t n, bool isAll, std::string_view current,
                                    std::string_view lockString, int32_t rebirthSkillLvAboutWeapon,
                                    platform::Random& rand);

// Diamond costs of the rerolls for a weapon with `lines` property lines and `lockNum` of them locked.
int32_t RerollAllCost(int32_t weaponId);
int32_t RerollOneCost(int32_t lines, int32_t lockNum);

}  // namespace weapons
