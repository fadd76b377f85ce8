// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/store/slot_key.h"

namespace platform {
class KeyValueStore;
}

// The nine slots of the weapon list: six weapons and three feature entrances.
struct WeaponSlots {
  int32_t weaponNumMax = 6;          // slots that are real weapons
  int32_t weaponFunctionNumMax = 9;  // slots in the list
  int32_t weaponNum = 0;             // unlocked slots: 0 .. weaponNum - 1
  std::vector<int32_t> weaponLv;     // per slot, 0 = never upgraded
  std::vector<std::string> weaponProperty;

  // The keys it is stored under; the per-slot ones through SlotKey ("weaponLv[3]").
  static constexpr std::string_view kWeaponNum = "weaponNum";
  static constexpr platform::SlotKey kWeaponLv{"weaponLv["};
  static constexpr platform::SlotKey kWeaponProperty{"weaponProperty["};
  // Written by the property view: ten '0' / '1' flags, one a property line.
  static constexpr platform::SlotKey kWeaponPropertyLock{"weaponPropertyLock["};

  void Load(platform::KeyValueStore& store);
  void Dump(nlohmann::json& out) const;
};
