// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cmath>
#include <string>

#include "game/fight_control.h"
#include "platform/base/saturating.h"
#include "platform/scene/engine.h"
#include "platform/scene/node.h"
#include "platform/scene/scene.h"
#include "platform/store/store.h"
#include "weapons/property_generator.h"
#include "weapons/weapon.h"
#include "weapons/weapon_catalogue.h"
#include "weapons/weapon_goals.h"
#include "weapons/weapon_slots.h"
#include "weapons/weapon_templates.h"

namespace weapons {

// Prices weapon levels, opens and builds the weapon list, and keeps each slot's level and property
// string in step with the store. UpdateWeaponView raises weaponNum before it builds the list,
// since that count decides which items start open. CompleteWeaponProperties lengthens property
// strings that are too short for their level. The two update methods change the member first, then
// the store, and only then call InitHeroProperty.
int64_t UpgradeCostCoin(int32_t weaponId, int32_t level) {
  // Computed in 64 bits so that a damaged huge level cannot overflow; the float keeps x in range.
  const int64_t x = int64_t{50} * weaponId + level + 1;
  const float xf = static_cast<float>(x);
  // About x squared: weapon 1 at level 4 gives x = 55, 55 * 5 * 55 = 15125, and a fifth of that is
  // 3025. The product is a float and can round above x = 1831, so working in double would shift
  // those prices.
  const double cost = static_cast<double>(xf * 5.0f * xf) * 0.2;
  if (!(cost > 0)) return 0;
  // A double of 2^63 (about 9.22e18) or more has no defined cast to int64_t.
  if (cost >= 9.0e18) return 9000000000000000000;
  return static_cast<int64_t>(cost);
}

}  // namespace weapons

void FightControl::UpdateWeaponView(bool firstInit) {
  int32_t c = 0;
  for (int32_t i = 0; i < weaponFunctionNumMax; ++i)
    if (nowStage >= weapons::kUnlockStage[static_cast<size_t>(i)]) c = i + 1;
  // The count only grows: a lower nowStage closes nothing, and the store is written only on a
  // gain.
  if (weaponNum < c) {
    weaponNum = c;
    Store().SetInt(WeaponSlots::kWeaponNum, weaponNum);
  }
  if (!firstInit || !weaponView) return;

  weaponView->size.x = static_cast<float>(weaponFunctionNumMax * 200 + 23);
  // The list starts at its left end.
  if (weaponView->Parent()) weaponView->position.x = 0.5f * (weaponView->size.x - weaponView->Parent()->size.x);
  platform::Scene& scene = GetScene();
  WeaponSignposts& signposts = weaponView->AddBehaviour<WeaponSignposts>();
  signposts.fightControl = this;
  for (int32_t id = 0; id < weaponFunctionNumMax; ++id) {
    // Centres lie 200 apart: with nine slots the width is 1823, so id 0 sits at -800 and id 8 at
    // 800.
    const platform::Vec2 at{-0.5f * weaponView->size.x + 111.5f + 200.0f * static_cast<float>(id), 0};
    platform::Node& item = scene.Instantiate(weapons::templates::kWeapon, *weaponView, at);
    item.name += std::to_string(id);  // "Weapon0" .. "Weapon8": a script can name each slot
    if (Weapon* w = item.GetBehaviour<Weapon>()) {
      w->Init(*this, id, GetWeaponLv(id), id < weaponNum ? Weapon::WeaponState::Open : Weapon::WeaponState::Close);
      signposts.items.push_back(w);
    }
  }
}

void FightControl::CompleteWeaponProperties() {
  platform::Transaction commit(Store());
  for (int32_t id = 0; id < weapons::kWeaponCount; ++id) {
    std::string& property = weaponProperty.at(static_cast<size_t>(id));
    const size_t lines = property.size() / 3;
    const size_t wanted = static_cast<size_t>(weapons::PropertyLineCount(weaponLv.at(static_cast<size_t>(id))));
    // A string with enough lines stays untouched. Otherwise 7 characters count as 2 lines and are
    // cut to 6 before new lines follow.
    if (lines >= wanted) continue;
    property.resize(3 * lines);  // a cut group is no line
    for (size_t k = lines; k < wanted; ++k)
      property += weapons::CreateAProperty(id, std::clamp(rebirthSkillLvAboutWeapon, 0, 200000000), Rand());
    Store().SetString(WeaponSlots::kWeaponProperty(id), property);
  }
}

int32_t FightControl::GetWeaponLv(int32_t weaponID) const { return weaponLv.at(static_cast<size_t>(weaponID)); }

// The reference points into weaponProperty and shows later updates, so a caller that needs the old
// text must copy it.
const std::string& FightControl::GetWeaponProperty(int32_t weaponID) const {
  return weaponProperty.at(static_cast<size_t>(weaponID));
}

void FightControl::UpdateWeaponLv(int32_t weaponID, int32_t addLv) {
  int32_t& lv = weaponLv.at(static_cast<size_t>(weaponID));
  // A level never wraps: the hold on the Shadow Blade could otherwise run past 2^31.
  lv = platform::AddClamped(lv, addLv, 0, INT32_MAX);
  Store().SetInt(WeaponSlots::kWeaponLv(weaponID), lv);
  InitHeroProperty();
}

void FightControl::UpdateWeaponProperty(int32_t weaponID, const std::string& property) {
  weaponProperty.at(static_cast<size_t>(weaponID)) = property;
  Store().SetString(WeaponSlots::kWeaponProperty(weaponID), property);
  InitHeroProperty();
  InitHero();
}
