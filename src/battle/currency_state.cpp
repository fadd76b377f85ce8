#include "battle/currency_state.h"

#include "platform/dump_field.h"
#include "platform/store_values.h"

void CurrencyState::Load(platform::KeyValueStore& s) {
  coinNum = platform::LoadLong(s, "coinNum", "coinNumLong");
  diamondNum = platform::LoadLong(s, "diamondNum", "diamondNumLong");
  blueDiamondNum = platform::LoadLong(s, "blueDiamondNum", "blueDiamondNumLong");
  rebirthPointNum = platform::LoadLong(s, "rebirthPointNum", "rebirthPointNumLong");
}

void CurrencyState::Dump(nlohmann::json& out) const {
  DUMP_FIELD(out, coinNum);
  DUMP_FIELD(out, diamondNum);
  DUMP_FIELD(out, blueDiamondNum);
  DUMP_FIELD(out, rebirthPointNum);
}
