// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string_view>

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

  // The keys it is stored under.
  static constexpr std::string_view kWorldBossLastDay = "worldBossLastDay";
  static constexpr std::string_view kWorldBossLastFightTime = "worldBossLastFightTime";
  static constexpr std::string_view kWorldBossBuyFightTimes = "worldBossBuyFightTimes";
  static constexpr std::string_view kWorldBossFightTimesUsed = "worldBossFightTimesUsed";
  static constexpr std::string_view kWorldBossUpgradeLvLong = "worldBossUpgradeLvLong";
  static constexpr std::string_view kWorldBossMyKillBossId = "worldBossMyKillBossId";
  // The 32-bit form of the bonus level, only read: older saves have it.
  static constexpr std::string_view kWorldBossUpgradeLv = "worldBossUpgradeLv";

  void Load(platform::KeyValueStore& store);
  void Dump(nlohmann::json& out) const;
};
