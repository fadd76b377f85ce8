// SPDX-License-Identifier: MIT
#include "progression/rebirth_state.h"

#include <algorithm>

#include "platform/base/dump_field.h"
#include "platform/store/store_values.h"

// Loads the rebirth count and four skill levels from the key-value store, bringing damaged values
// into range, and writes the same five fields to JSON; a missing key counts as 0.
void RebirthState::Load(platform::KeyValueStore& s) {
  // Skill levels 0 .. 200000000, the same cap the skills are bought up to; rebirths never below 0.
  auto skill = [&s](std::string_view key) { return std::clamp(s.GetInt(key, 0), 0, 200000000); };
  // Has no upper limit: UpdateContion clamps the stage requirement it derives from the stored
  // count.
  rebirthTimes = std::max(s.GetInt(kRebirthTimes, 0), 0);
  rebirthSkillLvAboutWeapon = skill(kRebirthSkillLvAboutWeapon);
  rebirthSkillLvAboutCoin = skill(kRebirthSkillLvAboutCoin);
  rebirthSkillLvAboutStage = skill(kRebirthSkillLvAboutStage);
  rebirthSkillLvAboutWorldBoss = skill(kRebirthSkillLvAboutWorldBoss);
}

void RebirthState::Dump(nlohmann::json& out) const {
  DUMP_FIELD(out, rebirthTimes);
  DUMP_FIELD(out, rebirthSkillLvAboutWeapon);
  DUMP_FIELD(out, rebirthSkillLvAboutCoin);
  DUMP_FIELD(out, rebirthSkillLvAboutStage);
  DUMP_FIELD(out, rebirthSkillLvAboutWorldBoss);
}
