// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace platform {
class KeyValueStore;
}

// The switches of the settings tab (1 = on), and the notation of amounts (a ui/notation.h
// Notation: 0 letters, 1 scientific, 2 engineering).
struct SettingsState {
  int32_t settingMusic = 0, settingAutoFightBoss = 0, settingShowSkillEffect = 0, settingBatteryMode = 0;
  int32_t settingNotation = 0;

  // The keys it is stored under.
  static constexpr std::string_view kSettingMusic = "settingMusic";
  static constexpr std::string_view kSettingAutoFightBoss = "settingAutoFightBoss";
  static constexpr std::string_view kSettingShowSkillEffect = "settingShowSkillEffect";
  static constexpr std::string_view kSettingBatteryMode = "settingBatteryMode";
  static constexpr std::string_view kSettingNotation = "settingNotation";

  // Also makes the stored notation the one every amount is shown in.
  void Load(platform::KeyValueStore& store);
  void Dump(nlohmann::json& out) const;
};
