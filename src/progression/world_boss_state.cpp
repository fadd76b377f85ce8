// SPDX-License-Identifier: MIT
#include "progression/world_boss_state.h"

#include <algorithm>

#include "platform/base/dump_field.h"
#include "platform/store/store_values.h"

// Reads the boss progress from the key-value store, with 0 as the fallback for each field, and
// dumps the same fields as JSON. worldBossisApple is dumped but not loaded, because it is a layout
// setting.
void WorldBossState::Load(platform::KeyValueStore& s) {
  worldBossLastDay = s.GetInt(kWorldBossLastDay, 0);
  worldBossLastFightTime = s.GetInt(kWorldBossLastFightTime, 0);
  // Counts and the bonus level never below 0.
  worldBossBuyFightTimes = std::max(s.GetInt(kWorldBossBuyFightTimes, 0), 0);
  worldBossFightTimesUsed = std::max(s.GetInt(kWorldBossFightTimesUsed, 0), 0);
  // Both keys are passed so that a save holding only the 32-bit level still loads.
  worldBossUpgradeLv = std::max<int64_t>(platform::LoadLong(s, kWorldBossUpgradeLv, kWorldBossUpgradeLvLong), 0);
  worldBossMyKillBossId = s.GetInt(kWorldBossMyKillBossId, 0);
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
