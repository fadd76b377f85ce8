// SPDX-License-Identifier: MIT
#include "weapons/weapon_upgrade.h"

#include <string>

#include "game/fight_control.h"
#include "platform/store/store.h"
#include "ui/language.h"
#include "weapons/property_generator.h"
#include "weapons/weapon_catalogue.h"

namespace weapons {

bool BuyWeaponLevel(FightControl& fc, int32_t weaponId, int32_t rebirthSkillLvAboutWeapon, const Language& language,
                    bool announce) {
  const int64_t cost = UpgradeCostCoin(weaponId, fc.GetWeaponLv(weaponId));
  if (fc.coinNum < cost) {
    fc.ShowMsg(language.GetLanguageText("CommonTipsNoCoin"));
    return false;
  }
  if (announce) fc.ShowMsg(language.GetLanguageText("WeaponUpgradeSucessTips"));
  // The coins, the level and (every fifth level) its new property line are one commit: a string
  // shorter than the level asks for would make every single reroll change nothing.
  platform::Transaction commit(fc.Store());
  fc.UpdateCoinNum(-cost);
  fc.UpdateWeaponLv(weaponId, 1);
  const int32_t lv = fc.GetWeaponLv(weaponId);
  if (lv <= kLevelLimit && lv % 5 == 0)
    fc.UpdateWeaponProperty(
        weaponId, fc.GetWeaponProperty(weaponId) + CreateAProperty(weaponId, rebirthSkillLvAboutWeapon, fc.Rand()));
  return true;
}

}  // namespace weapons
