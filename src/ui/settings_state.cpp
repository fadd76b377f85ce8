// SPDX-License-Identifier: MIT
#include "ui/settings_state.h"

#include "platform/base/dump_field.h"
#include "platform/store/store_values.h"
#include "ui/notation.h"

// Reads the settings from the key-value store and applies the stored notation to the whole
// process. Music and skill effects fall back to on, although the fields start at 0, so they read
// as off until Load has run.
void SettingsState::Load(platform::KeyValueStore& s) {
  settingMusic = s.GetInt(kSettingMusic, 1);
  settingAutoFightBoss = s.GetInt(kSettingAutoFightBoss, 0);
  settingShowSkillEffect = s.GetInt(kSettingShowSkillEffect, 1);
  settingBatteryMode = s.GetInt(kSettingBatteryMode, 0);
  // A notation the game does not know reads as the letters.
  settingNotation = s.GetInt(kSettingNotation, 0);
  // Checked before the cast: 3 or -1 becomes 0 here.
  if (settingNotation < 0 || settingNotation >= kNotationCount) settingNotation = 0;
  SetNotation(static_cast<Notation>(settingNotation));
}

void SettingsState::Dump(nlohmann::json& out) const {
  DUMP_FIELD(out, settingMusic);
  DUMP_FIELD(out, settingAutoFightBoss);
  DUMP_FIELD(out, settingShowSkillEffect);
  DUMP_FIELD(out, settingBatteryMode);
  DUMP_FIELD(out, settingNotation);
}
