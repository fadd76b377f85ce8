// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace platform {
class KeyValueStore;
}

// Rebirths so far and the levels of the four rebirth skills.
struct RebirthState {
  int32_t rebirthTimes = 0, rebirthSkillLvAboutWeapon = 0, rebirthSkillLvAboutCoin = 0;
  int32_t rebirthSkillLvAboutStage = 0, rebirthSkillLvAboutWorldBoss = 0;

  // The keys it is stored under.
  static constexpr std::string_view kRebirthTimes = "rebirthTimes";
  static constexpr std::string_view kRebirthSkillLvAboutWeapon = "rebirthSkillLvAboutWeapon";
  static constexpr std::string_view kRebirthSkillLvAboutCoin = "rebirthSkillLvAboutCoin";
  static constexpr std::string_view kRebirthSkillLvAboutStage = "rebirthSkillLvAboutStage";
  static constexpr std::string_view kRebirthSkillLvAboutWorldBoss = "rebirthSkillLvAboutWorldBoss";

  void Load(platform::KeyValueStore& store);
  void Dump(nlohmann::json& out) const;
};
