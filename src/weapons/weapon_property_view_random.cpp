// SPDX-License-Identifier: MIT
#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "game/fight_control.h"
#include "platform/scene/node.h"
#include "platform/scene/node_helpers.h"
#include "platform/scene/scene.h"
#include "platform/store/store.h"
#include "ui/language.h"
#include "weapons/property_generator.h"
#include "weapons/property_lines.h"
#include "weapons/weapon_catalogue.h"
#include "weapons/weapon_property_lock.h"
#include "weapons/weapon_property_view.h"
#include "weapons/weapon_slots.h"

namespace {

// A stored lock string is ten characters of '0' and '1'; anything else counts as all unlocked
// (and is written anew on the next lock change).
bool ValidLockString(const std::string& s) {
  // The length needs its own test: all_of accepts an empty string, and UpdateLockArea reads all
  // ten characters.
  return s.size() == 10 && std::all_of(s.begin(), s.end(), [](char c) { return c == '0' || c == '1'; });
}

}  // namespace

// Each weapon has its own key, so weapon 2 uses "weaponPropertyLock[2]". It needs the weaponID
// that Init sets.
std::string WeaponPropertyView::LockKey() const { return WeaponSlots::kWeaponPropertyLock(weaponID); }

std::string WeaponPropertyView::CreateAProperty(int32_t id) {
  return weapons::CreateAProperty(id, rebirthSkillLvAboutWeapon, fightControl->Rand());
}

// Rolls from the current lines and locks but changes neither; the caller decides whether the
// result is kept.
std::string WeaponPropertyView::CreateNewRandomProperty(int32_t id, int32_t n, bool isAll) {
  return weapons::CreateNewRandomProperty(id, n, isAll, weaponProperty, lockString, rebirthSkillLvAboutWeapon,
                                          fightControl->Rand());
}

// The single reroll is priced by line count and locks, so lockNum must be up to date before this
// runs.
void WeaponPropertyView::UpdateRandomPropertyCostDiamond() {
  randomAllPropertyCostDiamond = weapons::RerollAllCost(weaponID);
  randomOnePropertyCostDiamond = weapons::RerollOneCost(weapons::PropertyLineCount(weaponLv), lockNum);
  platform::SetText(randomAllCostDiamondText, std::to_string(randomAllPropertyCostDiamond));
  platform::SetText(randomOneCostDiamondText, std::to_string(randomOnePropertyCostDiamond));
}

// Checks level, locks and diamonds in that order, and each refusal returns before anything is paid
// or shown. After that the roll is paid for and waits in newWeaponProperty until the player saves
// or declines it.
void WeaponPropertyView::ClickRandomPropertyButton(bool isAll) {
  FightControl& fc = *fightControl;
  if (weaponLv < 5) {
    fc.ShowMsg(language->GetLanguageText("WeaponUpgradeNoLvTips"));
    return;
  }
  const int32_t cost = isAll ? randomAllPropertyCostDiamond : randomOnePropertyCostDiamond;
  const int32_t n = weapons::PropertyLineCount(weaponLv);
  // With 3 lines and 3 locks there is no line left to change.
  if (!isAll && n == lockNum) {
    fc.ShowMsg(language->GetLanguageText("WeaponRandAllLockTips"));
    return;
  }
  if (isAll && lockNum > 0) {
    fc.ShowMsg(language->GetLanguageText("WeaponAllRandLockTips"));
    return;
  }
  if (fc.diamondNum < cost) {
    fc.ShowMsg(language->GetLanguageText("CommonTipsNoDiamond"));
    return;
  }
  // The roll is made before paying, so it can still be compared with the current lines at no cost.
  const std::string rolled = CreateNewRandomProperty(weaponID, n, isAll);
  // A reroll that could change no line costs nothing (the load completes short strings, so this
  // is only a guard).
  if (rolled == weaponProperty) {
    fc.ShowMsg(language->GetLanguageText("WeaponRandAllLockTips"));
    return;
  }
  // The roll itself is what costs diamonds; declining it later gives none back.
  fc.UpdateDiamondNum(-static_cast<int64_t>(cost));
  newWeaponProperty = rolled;
  UpdateWeaponRandomProperty(true, newWeaponProperty);
  ShowList(false);
  // Upgrading is hidden while the roll waits: a level bought now could add a line to the current
  // string, and saving the older roll would then overwrite it.
  platform::SetActive(upgradeButtonArea, false);
  platform::SetActive(randomButtonArea, true);
  platform::SetActive(closeButton, false);
}

void WeaponPropertyView::ShowList(bool current) {
  for (platform::Node* line : weaponRandomPropertyText) platform::SetActive(line, current);
  for (platform::Node* line : newRandomPropertyText) platform::SetActive(line, !current);
}

// The current string is replaced and stored first, then redrawn, so the switch back to the current
// list shows the saved lines.
void WeaponPropertyView::ClickSaveNewPropertyButton() {
  weaponProperty = newWeaponProperty;
  fightControl->UpdateWeaponProperty(weaponID, weaponProperty);
  UpdateWeaponRandomProperty(false, weaponProperty);
  ClickNotSaveNewPropertyButton();
}

// Touches neither property string, which is why saving can end with it too.
void WeaponPropertyView::ClickNotSaveNewPropertyButton() {
  ShowList(true);
  platform::SetActive(upgradeButtonArea, true);
  platform::SetActive(randomButtonArea, false);
  platform::SetActive(closeButton, true);
}

// Shows the current lines while the button is held, and the new ones again on release.
void WeaponPropertyView::TouchShowOldProperty(bool isTouchDown) { ShowList(isTouchDown); }

void WeaponPropertyView::UpdateWeaponRandomProperty(bool isNew, const std::string& property) {
  auto& lines = isNew ? newRandomPropertyText : weaponRandomPropertyText;
  // All ten are cleared first, or a shorter property would leave old text below its last line.
  for (platform::Node* line : lines) platform::SetText(line, "");
  // The level, the whole groups in the string and the ten text nodes each limit the count: 14
  // characters hold 4 groups, but a level that allows 3 lines shows 3.
  const int32_t count = std::min<int32_t>(weapons::PropertyLineCount(weaponLv),
                                          static_cast<int32_t>(std::min<size_t>(property.size() / 3, 10)));
  if (count == 0) {
    platform::SetText(lines[0], language->GetLanguageText("PropertyRandNull"));
    return;
  }
  for (int32_t k = 0; k < count; ++k)
    platform::SetText(
        lines[static_cast<size_t>(k)],
        weapons::PropertyLineText(*language, std::string_view(property).substr(static_cast<size_t>(3 * k), 3)));
}

// Serves three cases: opening builds the locks from the store, a click changes one flag, and a
// call with both flags false only shows the locks of newly gained lines. All three end by pricing
// the rerolls.
void WeaponPropertyView::UpdateLockArea(bool isJustOpen, bool isChanged, int32_t changeLockID, int32_t changeValue) {
  platform::KeyValueStore& store = fightControl->Store();
  if (isJustOpen && lockArea) {
    lockString = store.GetString(LockKey(), "0000000000");
    if (!ValidLockString(lockString)) lockString = "0000000000";
    lockNum = 0;
    for (int32_t k = 0; k < 10; ++k) {
      platform::Node& node =
          GetScene().Instantiate(lockTemplate, *lockArea, {-280, 186.0f - 46.0f * static_cast<float>(k)});
      auto* lock = node.GetBehaviour<WeaponPropertyLock>();
      lockObj[static_cast<size_t>(k)] = lock;
      const int32_t b = lockString[static_cast<size_t>(k)] - '0';
      if (b == 1) lockNum += 1;
      if (lock) lock->Init(*this, k, b);
    }
  }
  const int32_t shown = weapons::PropertyLineCount(weaponLv);
  for (int32_t k = 0; k < 10; ++k)
    if (WeaponPropertyLock* lock = lockObj[static_cast<size_t>(k)]) lock->GetNode().active = k < shown;
  // The lock flips its own flag before it calls, so the value differs from the stored character
  // and one step up or down keeps lockNum right.
  if (isChanged && changeLockID >= 0 && changeLockID < 10) {
    lockString[static_cast<size_t>(changeLockID)] = static_cast<char>('0' + (changeValue != 0 ? 1 : 0));
    store.SetString(LockKey(), lockString);
    lockNum += changeValue != 0 ? 1 : -1;
  }
  UpdateRandomPropertyCostDiamond();
}
