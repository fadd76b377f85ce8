// SPDX-License-Identifier: MIT
#include "weapons/weapon_goals.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "game/fight_control.h"
#include "platform/scene/node.h"
#include "platform/scene/node_helpers.h"
#include "platform/scene/scene.h"
#include "platform/store/store.h"
#include "ui/language.h"
#include "weapons/weapon.h"
#include "weapons/weapon_catalogue.h"

namespace weapons {

// Tells the player what to aim for next. FindNextGoal picks the goal from the stage, and
// NextGoalText puts it into words with the name from ShortName. WeaponSignposts looks up its two
// nodes in Start, then each Update refreshes the red dot from the slots and rewrites the goal line
// when the stage has moved. Its fightControl must be set before the first Update.
std::string ShortName(const Language& language, int32_t slotId) {
  if (slotId >= 0 && slotId < kWeaponCount) return language.GetLanguageText("WeaponName" + std::to_string(slotId + 1));
  if (slotId < 0 || slotId >= kSlotCount) return language.GetLanguageText("WeaponNameRebirth");
  return language.GetLanguageText(kListNameKeys[static_cast<size_t>(slotId)]);
}

NextGoal FindNextGoal(int32_t nowStage, int32_t rebirthStage) {
  // The first match is the nearest goal only because kUnlockStage never descends. A slot whose
  // stage is reached counts as open: at stage 50 the goal is slot 2 at 100.
  for (int32_t id = 0; id < kSlotCount; ++id)
    if (nowStage < kUnlockStage[static_cast<size_t>(id)]) return {id, kUnlockStage[static_cast<size_t>(id)]};
  return {-1, rebirthStage};
}

std::string NextGoalText(const Language& language, int32_t nowStage, int32_t rebirthStage) {
  const NextGoal goal = FindNextGoal(nowStage, rebirthStage);
  if (goal.id < 0 && nowStage >= goal.stage) return language.GetLanguageText("GuideRebirthReady");
  // Widened so the subtraction cannot overflow. At stage 1200 with rebirth at 2000, 800 are left.
  const int64_t left = int64_t{goal.stage} - nowStage;
  return language.GetLanguageText("GuideNextGoal", ShortName(language, goal.id), std::to_string(goal.stage),
                                  std::to_string(left));
}

}  // namespace weapons

void WeaponSignposts::Start() {
  weaponRedDotObj = GetScene().Find("weaponRedDotObj");
  nextGoalText = GetScene().Find("nextGoalText");
}

void WeaponSignposts::Update(float) {
  FightControl& fc = *fightControl;
  // An empty list gives false, which hides the dot.
  const bool wanted = std::any_of(items.begin(), items.end(), [](const Weapon* w) { return w->WantsAttention(); });
  platform::SetActive(weaponRedDotObj, wanted);
  // A rebirth moves the stage as well, so the count is read again only when the stage moves.
  if (fc.nowStage == shownStage) return;
  // The same requirement as the rebirth view's.
  const int64_t times = std::max(fc.Store().GetInt(RebirthState::kRebirthTimes, 0), 0);
  // Three rebirths ask for stage 4000. The sum is made in 64 bits and capped, so a huge stored
  // count cannot wrap around.
  const int32_t rebirthStage = static_cast<int32_t>(std::min<int64_t>(times * 1000 + 1000, INT32_MAX));
  // Starts at -1, so the first Update at a real stage writes the line.
  shownStage = fc.nowStage;
  shownRebirthStage = rebirthStage;
  platform::SetText(nextGoalText, weapons::NextGoalText(*fc.language, fc.nowStage, rebirthStage));
}

void WeaponSignposts::DumpFields(nlohmann::json& out) const {
  out["shownStage"] = shownStage;
  out["shownRebirthStage"] = shownRebirthStage;
}
