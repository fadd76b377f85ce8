// SPDX-License-Identifier: MIT
#include "weapons/weapon_slots.h"

#include <algorithm>

#include "platform/base/dump_field.h"
#include "platform/store/store.h"

void WeaponSlots::Load(platform::KeyValueStore& s) {
  // 1 .. 9 slots open; levels never below 0; a property string holds at most ten groups (a huge
  // one would make every stats rebuild crawl through it).
  weaponNum = std::clamp(s.GetInt(kWeaponNum, 1), 1, weaponFunctionNumMax);
  weaponLv.clear();
  weaponProperty.clear();
  for (int32_t i = 0; i < weaponFunctionNumMax; ++i) {
    weaponLv.push_back(std::max(s.GetInt(kWeaponLv(i), 0), 0));
    std::string property = s.GetString(kWeaponProperty(i), "");
    if (property.size() > 30) property.resize(30);
    weaponProperty.push_back(std::move(property));
  }
}

void WeaponSlots::Dump(nlohmann::json& out) const {
  DUMP_FIELD(out, weaponNumMax);
  DUMP_FIELD(out, weaponFunctionNumMax);
  DUMP_FIELD(out, weaponNum);
  DUMP_FIELD(out, weaponLv);
  DUMP_FIELD(out, weaponProperty);
}
