// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/behaviour.h"

namespace platform {
class Node;
}
class FightControl;
class Language;
class Weapon;

namespace weapons {

// A slot's name on one line, for messages: the short weapon names, the feature names as listed.
std::string ShortName(const Language& language, int32_t slotId);

// What the player is working towards at `stage`: the next slot to open (the world boss stands for
// the two slots at 350), then the next rebirth at `rebirthStage`. `id` is the slot, or -1 for
// rebirth; `stage` the stage it needs. Rebirth is a goal at every stage once all slots are open.
struct NextGoal {
  int32_t id = -1;
  int32_t stage = 0;
};
NextGoal FindNextGoal(int32_t nowStage, int32_t rebirthStage);

// The next-goal line in the player's language, e.g. "Next: King's Scepter at Level 50 (12 to go)";
// with rebirth reached, that it is ready.
std::string NextGoalText(const Language& language, int32_t nowStage, int32_t rebirthStage);

}  // namespace weapons

// Keeps the weapon tab's signposts: its red dot (a level to buy, or a slot newly open) and the
// next-goal line. Lives on the weapon list.
class WeaponSignposts final : public platform::Behaviour {
 public:
  const char* TypeName() const override { return "WeaponSignposts"; }

  FightControl* fightControl = nullptr;
  std::vector<Weapon*> items;
  platform::Node* weaponRedDotObj = nullptr;
  platform::Node* nextGoalText = nullptr;
  int32_t shownStage = -1;
  int32_t shownRebirthStage = -1;

  void Start() override;
  void Update(float frameTime) override;
  void DumpFields(nlohmann::json& out) const override;
};
