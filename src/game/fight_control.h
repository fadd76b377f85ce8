#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/behaviour.h"
#include "platform/routine.h"
#include "platform/vec2.h"

namespace platform {
class Node;
class KeyValueStore;
class Random;
}  // namespace platform

class Language;

// The one game controller: holds all game state and drives the battle screen. Its operations are
// defined in the folder of the feature that owns them (battle/, weapons/, ui/, services/, ...).
class FightControl final : public platform::Behaviour {
 public:
  enum class FightState : int32_t { NormalFight = 0, BossFight = 1 };
  enum class CustomEventType : int32_t {
    UnlockStage = 0,
    UnlockHeroNum = 1,
    AdsGetDiamond = 2,
    OffLineShow = 3,
    GetOffLine = 4,
    AdsGetOffLine = 5,
    CostDiamond = 6,
  };

  FightControl();
  ~FightControl() override;

  const char* TypeName() const override { return "FightControl"; }

  // ---- State fields, in declaration order ----
  FightState fightState = FightState::NormalFight;
  int32_t heroNum = 0;
  double heroAtk = 0;
  float heroAtkMul = 0;
  float heroInitSpd = 1000;
  float heroSpd = 0;
  float skillRoundProb = 0, skillRoundHurtMultiple = 0, skillRoundRangeMultiple = 0;
  float skillRowColProb = 0, skillRowColHurtMultiple = 0, skillRowColRangeMultiple = 0;
  float skillRowProb = 0, skillRowHurtMultiple = 0;
  int32_t skillRowNum = 0;
  float skillColProb = 0, skillColHurtMultiple = 0;
  int32_t skillColNum = 0;
  float skillXRowColProb = 0, skillXRowColHurtMultiple = 0, skillXRowColRangeMultiple = 0;
  int32_t weaponNumMax = 6;
  int32_t weaponFunctionNumMax = 9;
  float bossFightTimeLimit = 30;
  float bossFightTimeLeft = 0;
  int32_t monsterNumNow = 0;
  platform::RoutineHandle initMonsterRoutine;  // the running wave routine
  std::string adsGameID, adsGameSecret, adsSceneID;
  int64_t coinNum = 0, diamondNum = 0, blueDiamondNum = 0, rebirthPointNum = 0;
  int32_t nowStage = 0;
  int32_t canFightBoss = 0;
  int32_t heroAddLevel = 0;
  int32_t shopDiamondAddLevel = 0, shopDiamondLeftTime = 0, shopDiamondFreeAdsLeftTime = 0;
  int32_t shopBuyDateTime = 0, shopBuyDay = 0, shopCanBuy = 0;
  int32_t settingMusic = 0, settingAutoFightBoss = 0, settingShowSkillEffect = 0;
  int32_t weaponNum = 0;
  std::vector<int32_t> weaponLv;
  std::vector<std::string> weaponProperty;
  int32_t offLineStartTime = 0, offLineEndWebTime = 0, offLinePastTimeSave = 0;
  float recordTime = 0;
  bool canShowOffLineReward = true;
  int32_t goldenWeaponLastDay = 0, goldenWeaponTimesMax = 0, goldenWeaponTimesUsed = 0;
  int32_t worldBossLastDay = 0, worldBossLastFightTime = 0, worldBossBuyFightTimes = 0, worldBossFightTimesUsed = 0;
  int64_t worldBossUpgradeLv = 0;
  int32_t worldBossMyKillBossId = 0;
  int32_t worldBossisApple = 0;  // layout setting
  bool isTiShen = false;         // layout setting
  int32_t isNotNew = 0;
  int32_t rebirthTimes = 0, rebirthSkillLvAboutWeapon = 0, rebirthSkillLvAboutCoin = 0;
  int32_t rebirthSkillLvAboutStage = 0, rebirthSkillLvAboutWorldBoss = 0;
  int32_t buffHeroNumLeftTime = 0, buffHeroSpeedLeftTime = 0, buffCoinLeftTime = 0;
  bool isBuffHeroNumActive = false, isBuffHeroSpeedActive = false;
  float buffcoinMul = 1;
  int32_t unlockStageMax = 0, unlockStageRecord = 0, unlockWeaponRecord = 0;
  int32_t unlockHeroNumMax = 0, unlockHeroNumRecord = 0, adsGetDiamondMax = 0, adsGetDiamondRecord = 0;
  double costDiamondMax = 0, costDiamondRecord = 0;
  int32_t freeAdsNeedTimes = 0;
  int32_t touchAdsType = 1;
  int64_t adsOffLineCoinNum = 0, adsOffLineDiamondNum = 0;

  // Analytics milestone tables (constant).
  std::array<int32_t, 38> recordStage{};
  std::array<int32_t, 9> recordWeapon{};
  std::array<std::string_view, 9> recordWeaponStr{};
  std::array<int32_t, 7> recordHeroNum{};
  std::array<int32_t, 24> recordAdsGetDiamond{};
  std::array<double, 25> recordCostDiamond{};

  // ---- View references (bound by name from the battle screen's layout) ----
  platform::Node* coinNumText = nullptr;
  platform::Node* diamondNumText = nullptr;
  platform::Node* blueDiamondNumText = nullptr;
  platform::Node* rebirthPointNumText = nullptr;
  platform::Node* coinResourceObj = nullptr;
  platform::Node* blueDiamondResourceObj = nullptr;
  platform::Node* rebirthPointResourceObj = nullptr;
  platform::Node* stageText = nullptr;
  platform::Node* rankObj = nullptr;
  platform::Node* rankText = nullptr;
  platform::Node* fightTimeBar = nullptr;
  platform::Node* fightTimeText = nullptr;
  platform::Node* normalButCanFightBossButton = nullptr;
  platform::Node* fightBossBtnText = nullptr;
  platform::Node* powerPointText = nullptr;
  platform::Node* heroArea = nullptr;
  platform::Node* monsterArea = nullptr;
  platform::Node* effectArea = nullptr;
  platform::Node* hurtArea = nullptr;
  platform::Node* dropArea = nullptr;
  std::vector<std::string> monsterSprite;  // picture names
  std::vector<std::string> bossSprite;
  platform::Node* heroTab = nullptr;
  platform::Node* weaponTab = nullptr;
  platform::Node* shopTab = nullptr;
  platform::Node* settingTab = nullptr;
  platform::Node* weaponView = nullptr;
  platform::Node* musicOnButton = nullptr;
  platform::Node* musicOffButton = nullptr;
  platform::Node* autoFightBossOnButton = nullptr;
  platform::Node* autoFightBossOffButton = nullptr;
  platform::Node* showSkillEffectOnButton = nullptr;
  platform::Node* showSkillEffectOffButton = nullptr;
  platform::Node* heroLvUpTitleText = nullptr;
  platform::Node* heroLvUpIconCostObj = nullptr;
  platform::Node* heroLvUpCostDiamondNumText = nullptr;
  platform::Node* heroLvUpMaxLvText = nullptr;
  platform::Node* heroLvUpRedDotObj = nullptr;
  platform::Node* shopTitleText = nullptr;
  platform::Node* shopLeftTimesText = nullptr;
  platform::Node* shopButtonText = nullptr;
  platform::Node* shopRedDotObj = nullptr;
  platform::Node* shopRedDotText = nullptr;
  platform::Node* msgArea = nullptr;
  platform::Node* offLineArea = nullptr;
  platform::Node* holdingOnArea = nullptr;
  platform::Node* thanksArea = nullptr;
  platform::Node* buffArea = nullptr;
  platform::Node* menuHeroToggleText = nullptr;
  platform::Node* menuWeaponToggleText = nullptr;
  platform::Node* menuShopToggleText = nullptr;
  platform::Node* menuSettingToggleText = nullptr;
  platform::Node* menuHeroDesText = nullptr;
  platform::Node* menuHeroBuyBtnMaxText = nullptr;
  platform::Node* menuShopDesText = nullptr;
  platform::Node* menuShopBtnText = nullptr;
  platform::Node* menuSettingMusicText = nullptr;
  platform::Node* menuSettingAutoFightBossText = nullptr;
  platform::Node* menuSettingShowSkillEffectText = nullptr;
  platform::Node* menuSettingMusicBtnOnText = nullptr;
  platform::Node* menuSettingMusicBtnOffText = nullptr;
  platform::Node* menuSettingAutoFightBossBtnOnText = nullptr;
  platform::Node* menuSettingAutoFightBossBtnOffText = nullptr;
  platform::Node* menuSettingShowSkillEffectBtnOnText = nullptr;
  platform::Node* menuSettingShowSkillEffectBtnOffText = nullptr;
  platform::Node* menuSettingTipsText = nullptr;
  Language* language = nullptr;

  // ---- Platform events (game/) ----
  // Creation: SDK settings, analytics start, load, ad SDK, first advert, social, attribution.
  void Create();
  void Start() override;                  // first frame
  void Update(float frameTime) override;  // every frame
  void OnApplicationPause(bool paused);
  void GamePause();
  void GameResume();
  void DumpFields(nlohmann::json& out) const override;

  // ---- Save record (game/) ----
  void GetCustomData();

  // ---- Stages, waves and bosses (battle/) ----
  void UpdateStage(bool isStartGame, int32_t stageAdd, FightState fs);
  void UpdateCanFightBoss(int32_t v);
  platform::Routine InitMonster(bool isStartGame, FightState fs);
  std::vector<int32_t> RandomDiffNum(int32_t randNum, int32_t x);
  void ClickFightBossButton();
  int32_t GetNowStage() const { return nowStage; }
  void MonsterDie(int32_t numAdd);

  // ---- Heroes and hits (battle/) ----
  void InitHero();
  void Attack(platform::Node& caster, platform::Node& target);
  void AttackHurt(platform::Node& target, double hurt);
  void ShowHitEffect(platform::Vec2 pos);
  void ShowHurt(platform::Vec2 pos, double hurt);

  // ---- Drops and currencies (battle/) ----
  void DropShow(int32_t resourceType, int64_t dropNum, int32_t objNum, platform::Vec2 pos, float r,
                platform::Node* area = nullptr);
  void UpdateCoinNum(int64_t numAdd);
  void UpdateDiamondNum(int64_t numAdd);
  void UpdateBlueDiamondNum(int64_t numAdd);
  void UpdateRebirthPointNum(int64_t numAdd);
  int64_t GetCoinNum() const { return coinNum; }
  int64_t GetDiamondNum() const { return diamondNum; }
  int64_t GetBlueDiamondNum() const { return blueDiamondNum; }
  int64_t GetRebirthPointNum() const { return rebirthPointNum; }
  void UpdateResourceAreaShow(int32_t type);

  // ---- Hero stats (weapons/) ----
  void InitHeroProperty();
  double GetPowerPoint() const;
  void UpdatePowerPointShow();
  int32_t GetRebirthSkillLvAboutWeaponToFinalHurtPer(int32_t lv) const;

  // ---- Notation, HUD, settings, messages (ui/) ----
  std::string ChangeLongNumToStringK(double num) const;
  void InitUITextLanguage();
  void ShowMsg(const std::string& s);
  void ReduceAllTab();
  void ClickHeroTab();
  void ClickWeaponTab();
  void ClickShopTab();
  void ClickSettingTab();
  void UpdateMusicSetting(int32_t v);
  void ClickMusicSettingButton();
  void UpdateAutoFightBossSetting(int32_t v);
  void ClickAutoFightBossSettingButton();
  void UpdateShowSkillEffectSetting(int32_t v);
  void ClickShowSkillEffectSettingButton();

  // ---- Analytics (services/) ----
  void ReportCustomEvent(CustomEventType type, const std::string& num);

  // ---- Helpers shared by the features ----
  platform::KeyValueStore& Store() const;
  platform::Random& Rand() const;
  int32_t DeviceNow() const;
  // Day number: days change just after 16:00 UTC.
  static int32_t DayNumber(int32_t deviceNow);
  // Sets a label's text (no-op for a missing node).
  static void SetText(platform::Node* node, const std::string& text);
  static void SetActive(platform::Node* node, bool active);
  // Binds every view reference to the node of the same name; returns the names that are missing.
  std::vector<std::string> BindViews(platform::Node& screenRoot);
  static std::vector<std::string> ViewNames();

 private:
  std::unique_ptr<Language> ownedLanguage_;
};
