#include "weapons/weapon_slots.h"

#include "platform/dump_field.h"
#include "platform/store.h"

void WeaponSlots::Load(platform::KeyValueStore& s) {
  weaponNum = s.GetInt("weaponNum", 1);
  weaponLv.clear();
  weaponProperty.clear();
  for (int32_t i = 0; i < weaponFunctionNumMax; ++i) {
    const std::string slot = std::to_string(i) + "]";
    weaponLv.push_back(s.GetInt("weaponLv[" + slot, 0));
    weaponProperty.push_back(s.GetString("weaponProperty[" + slot, ""));
  }
}

void WeaponSlots::Dump(nlohmann::json& out) const {
  DUMP_FIELD(out, weaponNumMax);
  DUMP_FIELD(out, weaponFunctionNumMax);
  DUMP_FIELD(out, weaponNum);
  DUMP_FIELD(out, weaponLv);
  DUMP_FIELD(out, weaponProperty);
}
