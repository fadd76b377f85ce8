#pragma once

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

namespace platform {
class KeyValueStore;
}

// The switches of the settings tab (1 = on).
struct SettingsState {
  int32_t settingMusic = 0, settingAutoFightBoss = 0, settingShowSkillEffect = 0, settingBatteryMode = 0;

  void Load(platform::KeyValueStore& store);
  void Dump(nlohmann::json& out) const;
};
