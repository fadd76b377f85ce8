// SPDX-License-Identifier: MIT
#include "weapons/hero_stats.h"

#include <algorithm>
#include <string>

#include "game/fight_control.h"
#include "platform/base/dump_field.h"
#include "platform/scene/node_helpers.h"
#include "platform/store/store.h"
#include "ui/language.h"
#include "weapons/property_effects.h"

// Rebuilds the squad's combat stats from weapons, rebirth level, world boss upgrades and buffs,
// then condenses them into the power figure on screen. InitHeroProperty resets the stats, sums the
// weapons with their properties, scales the attack and adds the buffs; only then does it refresh
// the power text, which reads the finished stats.
void HeroStats::Dump(nlohmann::json& out) const {
  DUMP_FIELD(out, heroNum);
  DUMP_FIELD(out, heroAtk);
  DUMP_FIELD(out, heroAtkMul);
  DUMP_FIELD(out, heroInitSpd);
  DUMP_FIELD(out, heroSpd);
  DUMP_FIELD(out, skillRoundProb);
  DUMP_FIELD(out, skillRoundHurtMultiple);
  DUMP_FIELD(out, skillRoundRangeMultiple);
  DUMP_FIELD(out, skillRowColProb);
  DUMP_FIELD(out, skillRowColHurtMultiple);
  DUMP_FIELD(out, skillRowColRangeMultiple);
  DUMP_FIELD(out, skillRowProb);
  DUMP_FIELD(out, skillRowHurtMultiple);
  DUMP_FIELD(out, skillRowNum);
  DUMP_FIELD(out, skillColProb);
  DUMP_FIELD(out, skillColHurtMultiple);
  DUMP_FIELD(out, skillColNum);
  DUMP_FIELD(out, skillXRowColProb);
  DUMP_FIELD(out, skillXRowColHurtMultiple);
  DUMP_FIELD(out, skillXRowColRangeMultiple);
}

int32_t FightControl::GetRebirthSkillLvAboutWeaponToFinalHurtPer(int32_t lv) const {
  return weapons::RebirthWeaponFinalHurtPer(lv);
}

void FightControl::InitHeroProperty() {
  // Every rebuild starts from a fresh squad; nothing of the last one carries over.
  HeroStats& s = *this;
  // Assigning through the base reference resets just the HeroStats part; the += steps below rely
  // on it, or each rebuild would pile onto the last.
  s = HeroStats{};
  rebirthSkillLvAboutWeapon = std::clamp(Store().GetInt(RebirthState::kRebirthSkillLvAboutWeapon, 0), 0, 200000000);
  heroAtkMul =
      static_cast<float>(GetRebirthSkillLvAboutWeaponToFinalHurtPer(rebirthSkillLvAboutWeapon)) / 100.0f + 1.0f;
  heroSpd = heroInitSpd;
  heroNum += heroAddLevel;

  const int32_t n = std::min(weaponNum, weaponNumMax);
  // The order pairs weapon index with skill: with two weapons, the round and row-column chances
  // start at 6%. Set before the property loop, because this plain assignment would wipe out
  // anything added earlier.
  float* baseChance[] = {&skillRoundProb, &skillRowColProb, &skillRowProb, &skillColProb, &skillXRowColProb};
  for (int32_t i = 0; i < n && i < 5; ++i) *baseChance[i] = 0.06f;

  for (int32_t i = 0; i < n; ++i) {
    const size_t slot = static_cast<size_t>(i);
    // A weapon without a stored level or property counts as level 0 with none, and still goes
    // through the base attack sum.
    const int32_t level = slot < weaponLv.size() ? weaponLv[slot] : 0;
    const std::string_view property = slot < weaponProperty.size() ? std::string_view(weaponProperty[slot]) : "";
    const int64_t base = weapons::WeaponBaseAtk(i, level);
    heroAtk += static_cast<double>(base);
    for (const weapons::PropertyGroup& g : weapons::ActivePropertyGroups(property, level))
      weapons::ApplyPropertyGroup(s, g, base, heroInitSpd);
  }

  // Scales the finished sum once: 100 attack at upgrade level 5 with a multiplier of 1.5 gives 100
  // * 1.5 * 1.5 * 32 = 7200.
  heroAtk = heroAtk * (1.0 + 0.1 * static_cast<double>(worldBossUpgradeLv)) * static_cast<double>(heroAtkMul) * 32.0;
  // Buffs come last so that nothing scales them.
  if (isBuffHeroNumActive) heroNum += 5;
  // Half of the initial speed, not the current one: initial 2 and current 3 give 4, not 4.5.
  if (isBuffHeroSpeedActive) heroSpd += heroInitSpd * 0.5f;

  UpdatePowerPointShow();
  ReportCustomEvent(CustomEventType::UnlockHeroNum, std::to_string(heroNum));
}

double FightControl::GetPowerPoint() const {
  // The skill factor stays in single precision; only the final product is double.
  const float rowFactor = static_cast<float>((skillRowNum - 1) * 300) / 560.0f + 1.0f;
  // One column leaves the factor at 1; three give 600 / 560 + 1, about 2.07.
  const float colFactor = static_cast<float>((skillColNum - 1) * 300) / 560.0f + 1.0f;
  // Each skill adds chance times multiple to a base of 1, so a 0.06 chance at multiple 5 adds 0.3.
  const float skillFactor = 1.0f + skillRoundProb * skillRoundHurtMultiple + skillRowColProb * skillRowColHurtMultiple +
                            skillRowProb * skillRowHurtMultiple * rowFactor +
                            skillColProb * skillColHurtMultiple * colFactor +
                            skillXRowColProb * skillXRowColHurtMultiple * 3.0f;
  return heroAtk * static_cast<double>(heroNum) * static_cast<double>(heroSpd) / 1000.0 *
         static_cast<double>(skillFactor);
}

void FightControl::UpdatePowerPointShow() {
  const std::string title = language ? language->GetLanguageText("PlayerPowerPoint") : std::string();
  platform::SetText(powerPointText, title + "\n<color=#FFED54>" + ChangeLongNumToStringK(GetPowerPoint()) + "</color>");
}
