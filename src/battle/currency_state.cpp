// SPDX-License-Identifier: MIT
#include "battle/currency_state.h"

#include <algorithm>

#include "platform/base/dump_field.h"
#include "platform/store/store_values.h"

// Loads the currency counters and pending rewards from the store, and maps a resource type to its
// pending amount. Load holds each number within 0 .. kCounterMax, a range the later arithmetic on
// pending amounts relies on. PendingOf gives the field and PendingKey the store key; the two
// switches must agree on every type, because callers change the one and save it under the other.
void CurrencyState::Load(platform::KeyValueStore& s) {
  // Every counter lies within 0 .. its top, whatever a tampered save says.
  auto counter = [&s](std::string_view oldKey, std::string_view longKey) {
    return std::clamp<int64_t>(platform::LoadLong(s, oldKey, longKey), 0, kCounterMax);
  };
  coinNum = counter(kCoinNum, kCoinNumLong);
  diamondNum = counter(kDiamondNum, kDiamondNumLong);
  blueDiamondNum = counter(kBlueDiamondNum, kBlueDiamondNumLong);
  rebirthPointNum = counter(kRebirthPointNum, kRebirthPointNumLong);
  // A save from before pending rewards has none.
  for (ResourceType t : kResourceTypes)
    PendingOf(t) = std::clamp<int64_t>(platform::ParseInt64(s.GetString(PendingKey(t), "0"), 0), 0, kCounterMax);
}

// Returns a reference, so callers change the amount in place; saving it under PendingKey is left
// to them.
int64_t& CurrencyState::PendingOf(ResourceType type) {
  switch (type) {
    case ResourceType::Diamond:
      return pendingDiamondNum;
    case ResourceType::BlueDiamond:
      return pendingBlueDiamondNum;
    case ResourceType::RebirthPoint:
      return pendingRebirthPointNum;
    case ResourceType::Coin:
      break;
  }
  // Coin leaves the switch to end here, as would a value outside the enum, so every path returns a
  // valid field.
  return pendingCoinNum;
}

std::string_view CurrencyState::PendingKey(ResourceType type) {
  switch (type) {
    case ResourceType::Diamond:
      return kPendingDiamondNumLong;
    case ResourceType::BlueDiamond:
      return kPendingBlueDiamondNumLong;
    case ResourceType::RebirthPoint:
      return kPendingRebirthPointNumLong;
    case ResourceType::Coin:
      break;
  }
  // Falls back to coins just as PendingOf does, which keeps field and key paired.
  return kPendingCoinNumLong;
}

void CurrencyState::Dump(nlohmann::json& out) const {
  DUMP_FIELD(out, coinNum);
  DUMP_FIELD(out, diamondNum);
  DUMP_FIELD(out, blueDiamondNum);
  DUMP_FIELD(out, rebirthPointNum);
  DUMP_FIELD(out, pendingCoinNum);
  DUMP_FIELD(out, pendingDiamondNum);
  DUMP_FIELD(out, pendingBlueDiamondNum);
  DUMP_FIELD(out, pendingRebirthPointNum);
}
