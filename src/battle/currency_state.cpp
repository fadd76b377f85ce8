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
}

void CurrencyState::Dump(nlohmann::json& out) const {
  DUMP_FIELD(out, coinNum);
  DUMP_FIELD(out, diamondNum);
  DUMP_FIELD(out, blueDiamondNum);
  DUMP_FIELD(out, rebirthPointNum);
}
