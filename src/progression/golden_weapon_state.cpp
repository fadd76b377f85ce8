#include "progression/golden_weapon_state.h"

#include "platform/dump_field.h"
#include "platform/store_values.h"

void GoldenWeaponState::Load(platform::KeyValueStore& s) {
  goldenWeaponLastDay = s.GetInt("goldenWeaponLastDay", 0);
  goldenWeaponTimesMax = s.GetInt("goldenWeaponTimesMax", 3);
  goldenWeaponTimesUsed = s.GetInt("goldenWeaponTimesUsed", 0);
}

void GoldenWeaponState::Dump(nlohmann::json& out) const {
  DUMP_FIELD(out, goldenWeaponLastDay);
  DUMP_FIELD(out, goldenWeaponTimesMax);
  DUMP_FIELD(out, goldenWeaponTimesUsed);
}
