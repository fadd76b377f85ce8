// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace platform {
class KeyValueStore;
}

// The daily coin grant: its day and today's uses.
struct GoldenWeaponState {
  int32_t goldenWeaponLastDay = 0, goldenWeaponTimesMax = 0, goldenWeaponTimesUsed = 0;

  // The keys it is stored under.
  static constexpr std::string_view kGoldenWeaponLastDay = "goldenWeaponLastDay";
  static constexpr std::string_view kGoldenWeaponTimesMax = "goldenWeaponTimesMax";
  static constexpr std::string_view kGoldenWeaponTimesUsed = "goldenWeaponTimesUsed";

  void Load(platform::KeyValueStore& store);
  void Dump(nlohmann::json& out) const;
};
