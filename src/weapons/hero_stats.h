// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

// What every hit and every hero reads: rebuilt from scratch by InitHeroProperty, starting from
// the values a fresh squad has.
struct HeroStats {
  int32_t heroNum = 1;
  double heroAtk = 0;
  float heroAtkMul = 1;
  float heroInitSpd = 1000;
  float heroSpd = 1000;
  float skillRoundProb = 0, skillRoundHurtMultiple = 3, skillRoundRangeMultiple = 1;
  float skillRowColProb = 0, skillRowColHurtMultiple = 3, skillRowColRangeMultiple = 1;
  float skillRowProb = 0, skillRowHurtMultiple = 3;
  int32_t skillRowNum = 3;
  float skillColProb = 0, skillColHurtMultiple = 3;
  int32_t skillColNum = 3;
  float skillXRowColProb = 0, skillXRowColHurtMultiple = 3, skillXRowColRangeMultiple = 1;

  void Dump(nlohmann::json& out) const;
};
