// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace platform {
class KeyValueStore;
}

// The three timed buffs: seconds left and whether each is on.
struct BuffState {
  int32_t buffHeroNumLeftTime = 0, buffHeroSpeedLeftTime = 0, buffCoinLeftTime = 0;
  bool isBuffHeroNumActive = false, isBuffHeroSpeedActive = false;
  float buffcoinMul = 1;

  // The keys it is stored under.
  static constexpr std::string_view kBuffHeroNumLeftTime = "buffHeroNumLeftTime";
  static constexpr std::string_view kBuffHeroSpeedLeftTime = "buffHeroSpeedLeftTime";
  static constexpr std::string_view kBuffCoinLeftTime = "buffCoinLeftTime";

  void Load(platform::KeyValueStore& store);
  void Dump(nlohmann::json& out) const;
};
