// SPDX-License-Identifier: MIT
#include "rewards/buff_state.h"

#include <algorithm>

#include "platform/base/dump_field.h"
#include "platform/store/store_values.h"

// Restores the three buffs from the key-value store and dumps their state to JSON. Load reads just
// the remaining seconds; the two active flags and the coin multiplier are derived from them.
void BuffState::Load(platform::KeyValueStore& s) {
  // A running buff has 1 to 900 seconds left: a damaged negative time is idle, a larger one 900.
  auto seconds = [&s](std::string_view key) { return std::clamp(s.GetInt(key, 0), 0, 900); };
  buffHeroNumLeftTime = seconds(kBuffHeroNumLeftTime);
  buffHeroSpeedLeftTime = seconds(kBuffHeroSpeedLeftTime);
  buffCoinLeftTime = seconds(kBuffCoinLeftTime);
  // Nothing here switches a flag off or puts the multiplier back to 1, so Load counts on a freshly
  // constructed state.
  if (buffHeroNumLeftTime > 0) isBuffHeroNumActive = true;
  if (buffHeroSpeedLeftTime > 0) isBuffHeroSpeedActive = true;
  if (buffCoinLeftTime > 0) buffcoinMul = 2;
}

void BuffState::Dump(nlohmann::json& out) const {
  DUMP_FIELD(out, buffHeroNumLeftTime);
  DUMP_FIELD(out, buffHeroSpeedLeftTime);
  DUMP_FIELD(out, buffCoinLeftTime);
  DUMP_FIELD(out, isBuffHeroNumActive);
  DUMP_FIELD(out, isBuffHeroSpeedActive);
  DUMP_FIELD(out, buffcoinMul);
}
