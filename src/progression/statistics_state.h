// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace platform {
class KeyValueStore;
}

namespace progression {

// The highest stage of one local calendar day; `day` is written YYYYMMDD (20261220).
struct StageDay {
  int32_t day = 0;
  int32_t stage = 0;
  bool operator==(const StageDay&) const = default;
};

inline constexpr size_t kStageHistoryDays = 30;

// "20261220:350,20261221:420": days rising, each a real date, stages from 1. Anything else in it
// (a damaged or hand-edited save) reads as no history at all; of more than 30 days the last 30
// are kept.
std::vector<StageDay> ParseStageHistory(std::string_view text);
std::string StageHistoryText(const std::vector<StageDay>& history);
// Raises the entry of `day` to `stage` (adding the day when new) and forgets days more than 29
// before it. True when the history changed. A `day` that is no date changes nothing.
bool RecordStageOfDay(std::vector<StageDay>& history, int32_t day, int32_t stage);
// YYYYMMDD of a Unix time in the device's own time zone; 0 if the system cannot tell.
int32_t LocalDay(int32_t unixSeconds);

}  // namespace progression

// What the player has done since the game was installed, each counter under its "stat..." key.
// Time played, kills and coins change nearly every frame: those are kept here and written at most
// once a second (and on pause and on a clean close); the rest are written as they change.
struct StatisticsState {
  double statTimePlayed = 0;  // seconds of game time; stored in whole seconds
  int32_t statHighestStage = 0, statBossesBeaten = 0, statMonstersKilled = 0;
  int32_t statAdvertsWatched = 0, statRebirths = 0, statOfflineTimePaid = 0;  // the last in seconds
  double statCoinsEarned = 0;
  int64_t statDiamondsEarned = 0, statDiamondsSpent = 0;
  std::vector<progression::StageDay> statStageHistory;

  // The keys it is stored under.
  static constexpr std::string_view kStatTimePlayed = "statTimePlayed";
  static constexpr std::string_view kStatHighestStage = "statHighestStage";
  static constexpr std::string_view kStatBossesBeaten = "statBossesBeaten";
  static constexpr std::string_view kStatMonstersKilled = "statMonstersKilled";
  static constexpr std::string_view kStatAdvertsWatched = "statAdvertsWatched";
  static constexpr std::string_view kStatRebirths = "statRebirths";
  static constexpr std::string_view kStatOfflineTimePaid = "statOfflineTimePaid";
  static constexpr std::string_view kStatCoinsEarned = "statCoinsEarned";
  static constexpr std::string_view kStatDiamondsEarned = "statDiamondsEarned";
  static constexpr std::string_view kStatDiamondsSpent = "statDiamondsSpent";
  static constexpr std::string_view kStatStageHistory = "statStageHistory";

  // The batch: game time since the last write, and which batched counters have changed since.
  float statSinceWrite = 0;
  int32_t statTimePlayedWritten = 0;
  bool statKillsPending = false, statCoinsPending = false;

  void Load(platform::KeyValueStore& store);
  void Dump(nlohmann::json& out) const;
};
