#pragma once

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

namespace platform {
class KeyValueStore;
}

// The three timed buffs: seconds left and whether each is on.
struct BuffState {
  int32_t buffHeroNumLeftTime = 0, buffHeroSpeedLeftTime = 0, buffCoinLeftTime = 0;
  bool isBuffHeroNumActive = false, isBuffHeroSpeedActive = false;
  float buffcoinMul = 1;

  void Load(platform::KeyValueStore& store);
  void Dump(nlohmann::json& out) const;
};
