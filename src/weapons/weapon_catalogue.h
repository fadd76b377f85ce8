// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The nine slots of the weapon list, by id: six weapons, then the golden weapon, the world boss
// and rebirth.
namespace weapons {

inline constexpr int32_t kSlotCount = 9;
inline constexpr int32_t kWeaponCount = 6;
inline constexpr int32_t kShadowBlade = 5;  // the one weapon without a level limit
inline constexpr int32_t kLevelLimit = 50;  // for weapons 0 to 4
inline constexpr int32_t kGoldenWeaponSlot = 6;
inline constexpr int32_t kWorldBossSlot = 7;
inline constexpr int32_t kRebirthSlot = 8;

inline constexpr std::array<int32_t, kSlotCount> kUnlockStage = {1, 50, 100, 150, 200, 250, 300, 350, 350};

inline constexpr std::array<std::string_view, kSlotCount> kListNameKeys = {
    "WeaponMenuName1", "WeaponMenuName2",  "WeaponMenuName3",     "WeaponMenuName4",  "WeaponMenuName5",
    "WeaponMenuName6", "WeaponNameGolden", "WeaponNameWorldBoss", "WeaponNameRebirth"};

inline constexpr std::array<std::string_view, kSlotCount> kConditionKeys = {
    "WeaponCondition1",      "WeaponCondition2",         "WeaponCondition3",
    "WeaponCondition4",      "WeaponCondition5",         "WeaponCondition6",
    "WeaponConditionGolden", "WeaponConditionWorldBoss", "WeaponConditionRebirth"};

// Coins for the next level of weapon `weaponId` at `level`: x·5·x in single precision, times 0.2
// in double, truncated (x = 50·id + level + 1). Equals x² up to x = 1832.
int64_t UpgradeCostCoin(int32_t weaponId, int32_t level);

// The number of property lines a weapon at `level` has: one per five levels, at most ten.
inline int32_t PropertyLineCount(int32_t level) { return level <= 0 ? 0 : (level / 5 < 10 ? level / 5 : 10); }

}  // namespace weapons
