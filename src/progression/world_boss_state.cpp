#include "progression/world_boss_state.h"

#include <algorithm>

#include "platform/base/dump_field.h"
#include "platform/store/store_values.h"

void WorldBossState::Load(platform::KeyValueStore& s) {
  worldBossLastDay = s.GetInt("worldBossLastDay", 0);
  worldBossLastFightTime = s.GetInt("worldBossLastFightTime", 0);
  // Counts and the bonus level never below 0.
  worldBossBuyFightTimes = std::max(s.GetInt("worldBossBuyFightTimes", 0), 0);
  worldBossFightTimesUsed = std::max(s.GetInt("worldBossFightTimesUsed", 0), 0);
  worldBossUpgradeLv = std::max<int64_t>(platform::LoadLong(s, "worldBossUpgradeLv", "worldBossUpgradeLvLong"), 0);
  worldBossMyKillBossId = s.GetInt("worldBossMyKillBossId", 0);
}

void WorldBossState::Dump(nlohmann::json& out) const {
  DUMP_FIELD(out, worldBossLastDay);
  DUMP_FIELD(out, worldBossLastFightTime);
  DUMP_FIELD(out, worldBossBuyFightTimes);
  DUMP_FIELD(out, worldBossFightTimesUsed);
  DUMP_FIELD(out, worldBossUpgradeLv);
  DUMP_FIELD(out, worldBossMyKillBossId);
  DUMP_FIELD(out, worldBossisApple);
}
