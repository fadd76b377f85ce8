#include "rewards/buff_state.h"

#include "platform/dump_field.h"
#include "platform/store_values.h"

void BuffState::Load(platform::KeyValueStore& s) {
  buffHeroNumLeftTime = s.GetInt("buffHeroNumLeftTime", 0);
  buffHeroSpeedLeftTime = s.GetInt("buffHeroSpeedLeftTime", 0);
  buffCoinLeftTime = s.GetInt("buffCoinLeftTime", 0);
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
