#pragma once

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

namespace platform {
class KeyValueStore;
}

// The daily coin grant: its day and today's uses.
struct GoldenWeaponState {
  int32_t goldenWeaponLastDay = 0, goldenWeaponTimesMax = 0, goldenWeaponTimesUsed = 0;

  void Load(platform::KeyValueStore& store);
  void Dump(nlohmann::json& out) const;
};
