// SPDX-License-Identifier: MIT
#include "battle/battle_state.h"

#include <algorithm>

#include "platform/base/dump_field.h"
#include "platform/store/store.h"

void BattleState::Load(platform::KeyValueStore& s) {
  // A stage below 1 would give monsters without hit points and a wave that never ends.
  nowStage = std::max(s.GetInt(kNowStage, 1), 1);
  canFightBoss = s.GetInt(kCanFightBoss, 0) == 1 ? 1 : 0;
}

void BattleState::Dump(nlohmann::json& out) const {
  out["fightState"] = static_cast<int32_t>(fightState);
  DUMP_FIELD(out, bossFightTimeLimit);
  DUMP_FIELD(out, bossFightTimeLeft);
  DUMP_FIELD(out, monsterNumNow);
  out["initMonsterRoutine"] = initMonsterRoutine.id;
  DUMP_FIELD(out, nowStage);
  DUMP_FIELD(out, canFightBoss);
}
