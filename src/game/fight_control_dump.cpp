#include <nlohmann/json.hpp>

#include "game/fight_control.h"
#include "platform/readable_float.h"
#include "platform/redact.h"

namespace {
double Readable(float v) { return platform::ReadableFloat(v); }
template <class T>
const T& Readable(const T& v) {
  return v;
}
}  // namespace

// Every state field under its own name, in declaration order (the scenario dump's "controller").
void FightControl::DumpFields(nlohmann::json& out) const {
#define FIELD(name) out[#name] = Readable(name)
  out["fightState"] = static_cast<int32_t>(fightState);
  FIELD(heroNum);
  FIELD(heroAtk);
  FIELD(heroAtkMul);
  FIELD(heroInitSpd);
  FIELD(heroSpd);
  FIELD(skillRoundProb);
  FIELD(skillRoundHurtMultiple);
  FIELD(skillRoundRangeMultiple);
  FIELD(skillRowColProb);
  FIELD(skillRowColHurtMultiple);
  FIELD(skillRowColRangeMultiple);
  FIELD(skillRowProb);
  FIELD(skillRowHurtMultiple);
  FIELD(skillRowNum);
  FIELD(skillColProb);
  FIELD(skillColHurtMultiple);
  FIELD(skillColNum);
  FIELD(skillXRowColProb);
  FIELD(skillXRowColHurtMultiple);
  FIELD(skillXRowColRangeMultiple);
  FIELD(weaponNumMax);
  FIELD(weaponFunctionNumMax);
  FIELD(bossFightTimeLimit);
  FIELD(bossFightTimeLeft);
  FIELD(monsterNumNow);
  out["initMonsterRoutine"] = initMonsterRoutine.id;
  FIELD(adsGameID);
  out["adsGameSecret"] = platform::Redact(adsGameSecret);
  FIELD(adsSceneID);
  FIELD(coinNum);
  FIELD(diamondNum);
  FIELD(blueDiamondNum);
  FIELD(rebirthPointNum);
  FIELD(nowStage);
  FIELD(canFightBoss);
  FIELD(heroAddLevel);
  FIELD(shopDiamondAddLevel);
  FIELD(shopDiamondLeftTime);
  FIELD(shopDiamondFreeAdsLeftTime);
  FIELD(shopBuyDateTime);
  FIELD(shopBuyDay);
  FIELD(shopCanBuy);
  FIELD(settingMusic);
  FIELD(settingAutoFightBoss);
  FIELD(settingShowSkillEffect);
  FIELD(weaponNum);
  FIELD(weaponLv);
  FIELD(weaponProperty);
  FIELD(offLineStartTime);
  FIELD(offLineEndWebTime);
  FIELD(offLinePastTimeSave);
  FIELD(recordTime);
  FIELD(canShowOffLineReward);
  FIELD(goldenWeaponLastDay);
  FIELD(goldenWeaponTimesMax);
  FIELD(goldenWeaponTimesUsed);
  FIELD(worldBossLastDay);
  FIELD(worldBossLastFightTime);
  FIELD(worldBossBuyFightTimes);
  FIELD(worldBossFightTimesUsed);
  FIELD(worldBossUpgradeLv);
  FIELD(worldBossMyKillBossId);
  FIELD(worldBossisApple);
  FIELD(isTiShen);
  FIELD(isNotNew);
  FIELD(rebirthTimes);
  FIELD(rebirthSkillLvAboutWeapon);
  FIELD(rebirthSkillLvAboutCoin);
  FIELD(rebirthSkillLvAboutStage);
  FIELD(rebirthSkillLvAboutWorldBoss);
  FIELD(buffHeroNumLeftTime);
  FIELD(buffHeroSpeedLeftTime);
  FIELD(buffCoinLeftTime);
  FIELD(isBuffHeroNumActive);
  FIELD(isBuffHeroSpeedActive);
  FIELD(buffcoinMul);
  FIELD(unlockStageMax);
  FIELD(unlockStageRecord);
  FIELD(unlockWeaponRecord);
  FIELD(unlockHeroNumMax);
  FIELD(unlockHeroNumRecord);
  FIELD(adsGetDiamondMax);
  FIELD(adsGetDiamondRecord);
  FIELD(costDiamondMax);
  FIELD(costDiamondRecord);
  FIELD(freeAdsNeedTimes);
  FIELD(touchAdsType);
  FIELD(adsOffLineCoinNum);
  FIELD(adsOffLineDiamondNum);
#undef FIELD
}
