#include <algorithm>
#include <string>

#include "game/fight_control.h"
#include "platform/store.h"
#include "ui/language.h"
#include "weapons/weapon_property.h"

int32_t FightControl::GetRebirthSkillLvAboutWeaponToFinalHurtPer(int32_t lv) const {
  return weapons::RebirthWeaponFinalHurtPer(lv);
}

void FightControl::InitHeroProperty() {
  weapons::HeroStats s;
  s.heroNum = 1;
  s.heroAtk = 0;
  rebirthSkillLvAboutWeapon = Store().GetInt("rebirthSkillLvAboutWeapon", 0);
  s.heroAtkMul = static_cast<float>(GetRebirthSkillLvAboutWeaponToFinalHurtPer(rebirthSkillLvAboutWeapon)) / 100.0f + 1.0f;
  s.heroSpd = heroInitSpd;
  s.heroNum += heroAddLevel;

  const int32_t n = std::min(weaponNum, weaponNumMax);
  float* baseChance[] = {&s.skillRoundProb, &s.skillRowColProb, &s.skillRowProb, &s.skillColProb,
                         &s.skillXRowColProb};
  for (int32_t i = 0; i < n && i < 5; ++i) *baseChance[i] = 0.06f;

  for (int32_t i = 0; i < n; ++i) {
    const size_t slot = static_cast<size_t>(i);
    const int32_t level = slot < weaponLv.size() ? weaponLv[slot] : 0;
    const std::string_view property = slot < weaponProperty.size() ? std::string_view(weaponProperty[slot]) : "";
    const int64_t base = weapons::WeaponBaseAtk(i, level);
    s.heroAtk += static_cast<double>(base);
    for (const weapons::PropertyGroup& g : weapons::ActivePropertyGroups(property, level))
      weapons::ApplyPropertyGroup(s, g, base, heroInitSpd);
  }

  s.heroAtk = s.heroAtk * (1.0 + 0.1 * static_cast<double>(worldBossUpgradeLv)) * static_cast<double>(s.heroAtkMul) * 32.0;
  // Buffs come last so that nothing scales them.
  if (isBuffHeroNumActive) s.heroNum += 5;
  if (isBuffHeroSpeedActive) s.heroSpd += heroInitSpd * 0.5f;

  heroNum = s.heroNum;
  heroAtk = s.heroAtk;
  heroAtkMul = s.heroAtkMul;
  heroSpd = s.heroSpd;
  skillRoundProb = s.skillRoundProb;
  skillRoundHurtMultiple = s.skillRoundHurtMultiple;
  skillRoundRangeMultiple = s.skillRoundRangeMultiple;
  skillRowColProb = s.skillRowColProb;
  skillRowColHurtMultiple = s.skillRowColHurtMultiple;
  skillRowColRangeMultiple = s.skillRowColRangeMultiple;
  skillRowProb = s.skillRowProb;
  skillRowHurtMultiple = s.skillRowHurtMultiple;
  skillRowNum = s.skillRowNum;
  skillColProb = s.skillColProb;
  skillColHurtMultiple = s.skillColHurtMultiple;
  skillColNum = s.skillColNum;
  skillXRowColProb = s.skillXRowColProb;
  skillXRowColHurtMultiple = s.skillXRowColHurtMultiple;
  skillXRowColRangeMultiple = s.skillXRowColRangeMultiple;

  UpdatePowerPointShow();
  ReportCustomEvent(CustomEventType::UnlockHeroNum, std::to_string(heroNum));
}

double FightControl::GetPowerPoint() const {
  // The skill factor stays in single precision; only the final product is double.
  const float rowFactor = static_cast<float>((skillRowNum - 1) * 300) / 560.0f + 1.0f;
  const float colFactor = static_cast<float>((skillColNum - 1) * 300) / 560.0f + 1.0f;
  const float skillFactor = 1.0f + skillRoundProb * skillRoundHurtMultiple + skillRowColProb * skillRowColHurtMultiple +
                            skillRowProb * skillRowHurtMultiple * rowFactor +
                            skillColProb * skillColHurtMultiple * colFactor +
                            skillXRowColProb * skillXRowColHurtMultiple * 3.0f;
  return heroAtk * static_cast<double>(heroNum) * static_cast<double>(heroSpd) / 1000.0 *
         static_cast<double>(skillFactor);
}

void FightControl::UpdatePowerPointShow() {
  const std::string title = language ? language->GetLanguageText("PlayerPowerPoint") : std::string();
  SetText(powerPointText, title + "\n<color=#FFED54>" + ChangeLongNumToStringK(GetPowerPoint()) + "</color>");
}
