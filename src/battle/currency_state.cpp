#include "battle/currency_state.h"

#include <algorithm>

#include "platform/base/dump_field.h"
#include "platform/store/store_values.h"

void CurrencyState::Load(platform::KeyValueStore& s) {
  // Every counter lies within 0 .. its top, whatever a tampered save says.
  auto counter = [&s](const char* oldKey, const char* longKey) {
    return std::clamp<int64_t>(platform::LoadLong(s, oldKey, longKey), 0, kCounterMax);
  };
  coinNum = counter("coinNum", "coinNumLong");
  diamondNum = counter("diamondNum", "diamondNumLong");
  blueDiamondNum = counter("blueDiamondNum", "blueDiamondNumLong");
  rebirthPointNum = counter("rebirthPointNum", "rebirthPointNumLong");
  // A save from before pending rewards has none.
  for (ResourceType t : kResourceTypes)
    PendingOf(t) = std::clamp<int64_t>(platform::ParseInt64(s.GetString(PendingKey(t), "0"), 0), 0, kCounterMax);
}

int64_t& CurrencyState::PendingOf(ResourceType type) {
  switch (type) {
    case ResourceType::Diamond: return pendingDiamondNum;
    case ResourceType::BlueDiamond: return pendingBlueDiamondNum;
    case ResourceType::RebirthPoint: return pendingRebirthPointNum;
    case ResourceType::Coin: break;
  }
  return pendingCoinNum;
}

const char* CurrencyState::PendingKey(ResourceType type) {
  switch (type) {
    case ResourceType::Diamond: return "pendingDiamondNumLong";
    case ResourceType::BlueDiamond: return "pendingBlueDiamondNumLong";
    case ResourceType::RebirthPoint: return "pendingRebirthPointNumLong";
    case ResourceType::Coin: break;
  }
  return "pendingCoinNumLong";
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
