#include "progression/rebirth_state.h"

#include "platform/dump_field.h"
#include "platform/store_values.h"

void RebirthState::Load(platform::KeyValueStore& s) {
  rebirthTimes = s.GetInt("rebirthTimes", 0);
  rebirthSkillLvAboutWeapon = s.GetInt("rebirthSkillLvAboutWeapon", 0);
  rebirthSkillLvAboutCoin = s.GetInt("rebirthSkillLvAboutCoin", 0);
  rebirthSkillLvAboutStage = s.GetInt("rebirthSkillLvAboutStage", 0);
  rebirthSkillLvAboutWorldBoss = s.GetInt("rebirthSkillLvAboutWorldBoss", 0);
}

void RebirthState::Dump(nlohmann::json& out) const {
  DUMP_FIELD(out, rebirthTimes);
  DUMP_FIELD(out, rebirthSkillLvAboutWeapon);
  DUMP_FIELD(out, rebirthSkillLvAboutCoin);
  DUMP_FIELD(out, rebirthSkillLvAboutStage);
  DUMP_FIELD(out, rebirthSkillLvAboutWorldBoss);
}
