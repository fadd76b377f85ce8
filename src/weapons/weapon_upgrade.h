// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

class FightControl;
class Language;

namespace weapons {

// One level of weapon `weaponId` for coins, as both the property view's "Upgrade" and the list's
// "UP" buy it: refused with "no coins" when short, else the coins, the level and (every fifth
// level up to the limit) a new property line in one commit. `announce` says so with the upgrade
// message; the repeats of a hold stay quiet. True when the level was bought.
bool BuyWeaponLevel(FightControl& fc, int32_t weaponId, int32_t rebirthSkillLvAboutWeapon, const Language& language,
                    bool announce);

// The first repeat of a held upgrade button comes after a quarter second, then twenty a second.
inline constexpr float kUpgradeFirstRepeat = 0.25f;
inline constexpr float kUpgradeRepeatEvery = 0.05f;

}  // namespace weapons
