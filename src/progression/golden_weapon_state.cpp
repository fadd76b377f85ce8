// SPDX-License-Identifier: MIT
#include "progression/golden_weapon_state.h"

#include <algorithm>

#include "platform/base/dump_field.h"
#include "platform/store/store_values.h"

void GoldenWeaponState::Load(platform::KeyValueStore& s) {
  goldenWeaponLastDay = s.GetInt(kGoldenWeaponLastDay, 0);
  // Counts never below 0 (the view reads the store itself and guards the same way).
  goldenWeaponTimesMax = std::max(s.GetInt(kGoldenWeaponTimesMax, 3), 0);
  goldenWeaponTimesUsed = std::max(s.GetInt(kGoldenWeaponTimesUsed, 0), 0);
}

void GoldenWeaponState::Dump(nlohmann::json& out) const {
  DUMP_FIELD(out, goldenWeaponLastDay);
  DUMP_FIELD(out, goldenWeaponTimesMax);
  DUMP_FIELD(out, goldenWeaponTimesUsed);
}
