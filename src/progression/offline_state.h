// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace platform {
class KeyValueStore;
}

// Time away: when the session began, what the network said, and the time saved for the reward.
struct OfflineState {
  int32_t offLineStartTime = 0, offLineEndWebTime = 0, offLinePastTimeSave = 0;
  float recordTime = 0;  // seconds towards the next bookkeeping tick
  bool canShowOffLineReward = true;
  uint64_t offLineObj = 0;           // node id of the open offline view, 0 when none
  bool offLineOfferClaimed = false;  // the offer shown last has been paid (plainly or tripled)

  // The keys it is stored under.
  static constexpr std::string_view kOffLineStartTime = "offLineStartTime";
  static constexpr std::string_view kOffLineEndWebTime = "offLineEndWebTime";
  static constexpr std::string_view kOffLinePastTimeSave = "offLinePastTimeSave";

  void Load(platform::KeyValueStore& store);
  void Dump(nlohmann::json& out) const;
};
