#include "progression/world_boss_state.h"

#include "platform/dump_field.h"
#include "platform/store_values.h"

void WorldBossState::Load(platform::KeyValueStore& s) {
  worldBossLastDay = s.GetInt("worldBossLastDay", 0);
  worldBossLastFightTime = s.GetInt("worldBossLastFightTime", 0);
  worldBossBuyFightTimes = s.GetInt("worldBossBuyFightTimes", 0);
  worldBossFightTimesUsed = s.GetInt("worldBossFightTimesUsed", 0);
  worldBossUpgradeLv = platform::LoadLong(s, "worldBossUpgradeLv", "worldBossUpgradeLvLong");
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
