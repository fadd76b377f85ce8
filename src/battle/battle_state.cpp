#include "battle/battle_state.h"

#include "platform/dump_field.h"
#include "platform/store.h"

void BattleState::Load(platform::KeyValueStore& s) {
  nowStage = s.GetInt("nowStage", 1);
  canFightBoss = s.GetInt("canFightBoss", 0);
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
