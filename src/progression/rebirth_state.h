#pragma once

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

namespace platform {
class KeyValueStore;
}

// Rebirths so far and the levels of the four rebirth skills.
struct RebirthState {
  int32_t rebirthTimes = 0, rebirthSkillLvAboutWeapon = 0, rebirthSkillLvAboutCoin = 0;
  int32_t rebirthSkillLvAboutStage = 0, rebirthSkillLvAboutWorldBoss = 0;

  void Load(platform::KeyValueStore& store);
  void Dump(nlohmann::json& out) const;
};
