#include <charconv>
#include <string>
#include <system_error>

#include "game/fight_control.h"
#include "platform/store.h"

namespace {

// The first-start rule only applies to devices whose clock says the game was installed before this
// moment (2020-02-27 15:59:59 UTC).
constexpr int32_t kFirstStartCutOff = 1582819199;

// A damaged or hand-edited store may hold text that is no number; the key's default then applies.
int64_t ParseInt64(const std::string& text, int64_t fallback) {
  int64_t v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || ptr != end || text.empty()) return fallback;
  return v;
}

double ParseDouble(const std::string& text, double fallback) {
  double v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || ptr != end || text.empty()) return fallback;
  return v;
}

// A 64-bit value lives as text under `longKey`; the older 32-bit key is read only as its default
// and is never written.
int64_t LoadMigrated(platform::KeyValueStore& store, const char* oldKey, const char* longKey) {
  int32_t old = store.GetInt(oldKey, 0);
  std::string oldText = std::to_string(old);
  std::string text = store.GetString(longKey, oldText);
  return ParseInt64(text, ParseInt64(oldText, 0));
}

}  // namespace

void FightControl::GetCustomData() {
  platform::KeyValueStore& s = Store();

  coinNum = LoadMigrated(s, "coinNum", "coinNumLong");
  diamondNum = LoadMigrated(s, "diamondNum", "diamondNumLong");
  blueDiamondNum = LoadMigrated(s, "blueDiamondNum", "blueDiamondNumLong");
  rebirthPointNum = LoadMigrated(s, "rebirthPointNum", "rebirthPointNumLong");

  nowStage = s.GetInt("nowStage", 1);
  canFightBoss = s.GetInt("canFightBoss", 0);
  heroAddLevel = s.GetInt("heroAddLevel", 0);
  shopDiamondAddLevel = s.GetInt("shopDiamondAddLevel", 0);
  shopDiamondLeftTime = s.GetInt("shopDiamondLeftTime", 5);
  shopDiamondFreeAdsLeftTime = s.GetInt("shopDiamondFreeAdsLeftTime", 100);
  shopBuyDateTime = s.GetInt("shopBuyDateTime", 0);
  shopBuyDay = s.GetInt("shopBuyDay", 0);
  shopCanBuy = s.GetInt("shopCanBuy", 1);
  settingMusic = s.GetInt("settingMusic", 1);
  settingAutoFightBoss = s.GetInt("settingAutoFightBoss", 0);
  settingShowSkillEffect = s.GetInt("settingShowSkillEffect", 1);

  isNotNew = s.GetInt("isNotNew", 0);
  s.SetInt("isNotNew", 1);
  if (isNotNew == 0 && isTiShen && DeviceNow() <= kFirstStartCutOff) s.SetInt("weaponNum", 8);

  weaponNum = s.GetInt("weaponNum", 1);
  weaponLv.clear();
  weaponProperty.clear();
  for (int32_t i = 0; i < weaponFunctionNumMax; ++i) {
    std::string slot = std::to_string(i) + "]";
    weaponLv.push_back(s.GetInt("weaponLv[" + slot, 0));
    weaponProperty.push_back(s.GetString("weaponProperty[" + slot, ""));
  }

  offLineStartTime = s.GetInt("offLineStartTime", 0);
  offLineEndWebTime = s.GetInt("offLineEndWebTime", 0);
  offLinePastTimeSave = s.GetInt("offLinePastTimeSave", 0);
  goldenWeaponLastDay = s.GetInt("goldenWeaponLastDay", 0);
  goldenWeaponTimesMax = s.GetInt("goldenWeaponTimesMax", 3);
  goldenWeaponTimesUsed = s.GetInt("goldenWeaponTimesUsed", 0);
  worldBossLastDay = s.GetInt("worldBossLastDay", 0);
  worldBossLastFightTime = s.GetInt("worldBossLastFightTime", 0);
  worldBossBuyFightTimes = s.GetInt("worldBossBuyFightTimes", 0);
  worldBossFightTimesUsed = s.GetInt("worldBossFightTimesUsed", 0);

  worldBossUpgradeLv = LoadMigrated(s, "worldBossUpgradeLv", "worldBossUpgradeLvLong");

  worldBossMyKillBossId = s.GetInt("worldBossMyKillBossId", 0);
  rebirthTimes = s.GetInt("rebirthTimes", 0);
  rebirthSkillLvAboutWeapon = s.GetInt("rebirthSkillLvAboutWeapon", 0);
  rebirthSkillLvAboutCoin = s.GetInt("rebirthSkillLvAboutCoin", 0);
  rebirthSkillLvAboutStage = s.GetInt("rebirthSkillLvAboutStage", 0);
  rebirthSkillLvAboutWorldBoss = s.GetInt("rebirthSkillLvAboutWorldBoss", 0);
  buffHeroNumLeftTime = s.GetInt("buffHeroNumLeftTime", 0);
  buffHeroSpeedLeftTime = s.GetInt("buffHeroSpeedLeftTime", 0);
  buffCoinLeftTime = s.GetInt("buffCoinLeftTime", 0);

  if (buffHeroNumLeftTime > 0) isBuffHeroNumActive = true;
  if (buffHeroSpeedLeftTime > 0) isBuffHeroSpeedActive = true;
  if (buffCoinLeftTime > 0) buffcoinMul = 2;

  unlockStageMax = s.GetInt("unlockStageMax", 0);
  unlockStageRecord = s.GetInt("unlockStageRecord", 0);
  unlockWeaponRecord = s.GetInt("unlockWeaponRecord", 0);
  unlockHeroNumMax = s.GetInt("unlockHeroNumMax", 0);
  unlockHeroNumRecord = s.GetInt("unlockHeroNumRecord", 0);
  adsGetDiamondMax = s.GetInt("adsGetDiamondMax", 0);
  adsGetDiamondRecord = s.GetInt("adsGetDiamondRecord", 0);

  costDiamondMax = ParseDouble(s.GetString("costDiamondMax", "0"), 0);
  costDiamondRecord = ParseDouble(s.GetString("costDiamondRecord", "0"), 0);
}
