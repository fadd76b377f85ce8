// SPDX-License-Identifier: MIT
#include "weapons/weapon_property_lock.h"

#include <nlohmann/json.hpp>

#include "platform/scene/node_helpers.h"
#include "weapons/weapon_property_view.h"

// Keeps the state of one lock button: Init sets the line and its flag without drawing, Start draws
// the picture, and a click flips the flag, redraws and tells the view, which stores the change and
// updates the reroll price.
void WeaponPropertyLock::Init(WeaponPropertyView& view, int32_t lineId, int32_t locked) {
  weaponPropertyView = &view;
  id = lineId;
  isLock = locked;
}

void WeaponPropertyLock::UpdateLockSprite() { platform::SetPicture(spriteObj, lockSprite[isLock != 0 ? 1 : 0]); }

void WeaponPropertyLock::ClickLockBtn() {
  isLock = isLock != 0 ? 0 : 1;
  UpdateLockSprite();
  if (weaponPropertyView) weaponPropertyView->UpdateLockArea(false, true, id, isLock);
}

void WeaponPropertyLock::DumpFields(nlohmann::json& out) const {
  out["lockSprite"] = lockSprite;
  out["id"] = id;
  out["isLock"] = isLock;
}
