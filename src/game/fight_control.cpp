// SPDX-License-Identifier: MIT
#include "game/fight_control.h"

#include <cmath>

#include "platform/scene/engine.h"
#include "rewards/ad_callback_listener.h"
#include "ui/language.h"

FightControl::FightControl() = default;
// Defined here, not in the header, because the unique_ptr members need the full Language and
// AdCallbackListener types, which the header only forward-declares.
FightControl::~FightControl() = default;

platform::KeyValueStore& FightControl::Store() const { return *GetEngine().store; }

platform::Random& FightControl::Rand() const { return GetEngine().GetDevice().Rand(); }

int32_t FightControl::DeviceNow() const { return GetEngine().GetDevice().Now(); }

int32_t FightControl::DayNumber(int32_t deviceNow) {
  // The subtraction in 32-bit integers, the division in single precision, then the ceiling.
  int32_t shifted = static_cast<int32_t>(static_cast<uint32_t>(deviceNow) - 57600u);
  // A float keeps 24 significant bits, so present-day timestamps round to multiples of 128
  // seconds.
  float days = static_cast<float>(shifted) / 86400.0f;
  // 57600 gives day 0, 57601 gives day 1.
  return static_cast<int32_t>(std::ceil(days));
}
