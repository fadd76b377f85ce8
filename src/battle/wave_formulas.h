// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

// The numbers of the stage loop: monster hit points and coins, boss factor, rank line, stage cap.
// Each keeps the precision of its definition (float where single, double where double), because
// the rounding is part of the value the player sees.
namespace battle {

inline constexpr int32_t kStageMax = 2000000000;

// Hit points of a normal monster at stage s (s >= 1).
double MonsterHp(int32_t stage);
// Coins a normal monster pays at stage s.
int64_t MonsterCoin(int32_t stage, float buffcoinMul, int32_t rebirthSkillLvAboutCoin);
// How many times a normal monster's hit points the boss has.
float BossFactor(int32_t stage);
// Share of "global players" beaten, two decimals, e.g. 47.59 at stage 100.
float RankPercent(int32_t stage);
// RankPercent in the shortest form that reads back as the same float ("0.9", "7.62").
std::string RankPercentText(int32_t stage);
// nowStage + stageAdd without 32-bit wrap, at most kStageMax.
int32_t AddStage(int32_t nowStage, int32_t stageAdd);

}  // namespace battle
