// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/scene/routine.h"

namespace platform {
class KeyValueStore;
}

// The stage, the wave under way and the boss fight.
struct BattleState {
  enum class FightState : int32_t { NormalFight = 0, BossFight = 1 };

  FightState fightState = FightState::NormalFight;
  float bossFightTimeLimit = 30;
  float bossFightTimeLeft = 0;
  int32_t monsterNumNow = 0;
  platform::RoutineHandle initMonsterRoutine;  // the running wave routine
  int32_t nowStage = 0;
  int32_t canFightBoss = 0;

  // The keys it is stored under.
  static constexpr std::string_view kNowStage = "nowStage";
  static constexpr std::string_view kCanFightBoss = "canFightBoss";

  void Load(platform::KeyValueStore& store);
  void Dump(nlohmann::json& out) const;
};
