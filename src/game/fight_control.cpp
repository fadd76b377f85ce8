#include "game/fight_control.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/node.h"
#include "ui/language.h"

FightControl::FightControl() {
  // Stage milestones: 1, 5, 10, 15, 20, then every 10 from 30 to 350.
  recordStage = {1, 5, 10, 15, 20};
  for (int i = 5, stage = 30; stage <= 350; ++i, stage += 10) recordStage[static_cast<size_t>(i)] = stage;
  recordWeapon = {1, 50, 100, 150, 200, 250, 300, 350, 350};
  recordWeaponStr = {"unlock_axe_number",   "unlock_scepter_number", "unlock_stick_number",
                     "unlock_sward_number", "unlock_sickle_number",  "unlock_knife_number",
                     "unlock_hand_number",  "unlock_boss_number",    "unlock_revive_number"};
  recordHeroNum = {4, 5, 6, 7, 8, 9, 10};
  recordAdsGetDiamond = {1, 2, 3, 4, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150};
  recordCostDiamond = {10,  20,  30,  40,   50,   60,   70,   80,   90,   100,  200,  300,  400,
                       500, 1000, 1500, 2000, 3500, 4000, 5000, 6000, 7000, 8000, 9000, 10000};
}

FightControl::~FightControl() = default;

platform::KeyValueStore& FightControl::Store() const { return *GetEngine().store; }

platform::Random& FightControl::Rand() const { return GetEngine().GetDevice().Rand(); }

int32_t FightControl::DeviceNow() const { return GetEngine().GetDevice().Now(); }

int32_t FightControl::DayNumber(int32_t deviceNow) {
  // The subtraction in 32-bit integers, the division in single precision, then the ceiling.
  int32_t shifted = static_cast<int32_t>(static_cast<uint32_t>(deviceNow) - 57600u);
  float days = static_cast<float>(shifted) / 86400.0f;
  return static_cast<int32_t>(std::ceil(days));
}

void FightControl::SetText(platform::Node* node, const std::string& text) {
  if (!node) return;
  if (!node->text) node->text.emplace();
  node->text->content = text;
}

void FightControl::SetActive(platform::Node* node, bool active) {
  if (node) node->active = active;
}
