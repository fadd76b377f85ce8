#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace platform {
class KeyValueStore;
}

// The nine slots of the weapon list: six weapons and three feature entrances.
struct WeaponSlots {
  int32_t weaponNumMax = 6;           // slots that are real weapons
  int32_t weaponFunctionNumMax = 9;   // slots in the list
  int32_t weaponNum = 0;              // unlocked slots: 0 .. weaponNum - 1
  std::vector<int32_t> weaponLv;      // per slot, 0 = never upgraded
  std::vector<std::string> weaponProperty;

  void Load(platform::KeyValueStore& store);
  void Dump(nlohmann::json& out) const;
};
