#pragma once

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

namespace platform {
class KeyValueStore;
}

// The world boss: today's fights, the bought attack bonus and the last boss killed.
struct WorldBossState {
  int32_t worldBossLastDay = 0, worldBossLastFightTime = 0, worldBossBuyFightTimes = 0, worldBossFightTimesUsed = 0;
  int64_t worldBossUpgradeLv = 0;
  int32_t worldBossMyKillBossId = 0;
  int32_t worldBossisApple = 0;  // layout setting

  void Load(platform::KeyValueStore& store);
  void Dump(nlohmann::json& out) const;
};
