// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

#include "platform/scene/behaviour.h"

namespace platform {
class Node;
}
class FightControl;

// One monster of a wave, or a stage boss. Heroes and effects recognise it by its tag "Monster".
class Monster final : public platform::Behaviour {
 public:
  const char* TypeName() const override { return "Monster"; }

  platform::Node* monsterSpriteObj = nullptr;
  std::string monsterHurtedAnim = "MonsterHurted";
  platform::Node* hpBar = nullptr;
  FightControl* fightControl = nullptr;
  double hpMax = 0;
  double hpNow = 0;
  int64_t coinAdd = 0;
  bool isBoss = false;

  void Init(FightControl& fightControl, const std::string& monsterSprite, bool isBoss, double hp, int64_t coinAdd);
  void UpdateHpBar();
  void ShowHurtedAnim();
  // `hurt` is negative for damage; reaching 0 kills the monster, once.
  void ChangeHp(double hurt);
  // Removes the monster, bursts its coins (and maybe a diamond) and tells the controller.
  void MonsterDie();

  void DumpFields(nlohmann::json& out) const override;
};
