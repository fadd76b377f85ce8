#include "ui/settings_state.h"

#include "platform/dump_field.h"
#include "platform/store_values.h"

void SettingsState::Load(platform::KeyValueStore& s) {
  settingMusic = s.GetInt("settingMusic", 1);
  settingAutoFightBoss = s.GetInt("settingAutoFightBoss", 0);
  settingShowSkillEffect = s.GetInt("settingShowSkillEffect", 1);
  settingBatteryMode = s.GetInt("settingBatteryMode", 0);
}

void SettingsState::Dump(nlohmann::json& out) const {
  DUMP_FIELD(out, settingMusic);
  DUMP_FIELD(out, settingAutoFightBoss);
  DUMP_FIELD(out, settingShowSkillEffect);
  DUMP_FIELD(out, settingBatteryMode);
}
