// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/scene/behaviour.h"
#include "platform/scene/routine.h"
#include "platform/base/vec2.h"
#include "battle/battle_state.h"
#include "battle/currency_state.h"
#include "battle/damage_numbers.h"
#include "progression/golden_weapon_state.h"
#include "progression/offline_state.h"
#include "progression/rebirth_state.h"
#include "progression/statistics_state.h"
#include "progression/world_boss_state.h"
#include "rewards/ads_state.h"
#include "rewards/buff_state.h"
#include "rewards/shop_state.h"
#include "services/analytics_state.h"
#include "ui/settings_state.h"
#include "weapons/hero_stats.h"
#include "weapons/weapon_slots.h"

namespace platform {
class Node;
class KeyValueStore;
class Random;
}  // namespace platform

namespace game {
class SaveTransferHost;
struct ImportFault;
}  // namespace game

class Language;
class AdCallbackListener;
class BuffDes;
class Drop;

// The one game controller: holds all game state and drives the battle screen. Its operations are
// defined in the folder of the feature that owns them (battle/, weapons/, ui/, services/, ...).
class FightControl final : public platform::Behaviour,
                           public BattleState,
                           public CurrencyState,
                           public HeroStats,
                           public WeaponSlots,
                           public ShopState,
                           public SettingsState,
                           public OfflineState,
                           public GoldenWeaponState,
                           public WorldBossState,
                           public RebirthState,
                           public BuffState,
                           public AnalyticsState,
                           public AdsState,
                           public StatisticsState {
 public:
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

  // ---- The controller's own state (each feature's lives in its struct above) ----
  bool isTiShen = false;  // layout setting
  int32_t isNotNew = 0;
  std::unique_ptr<AdCallbackListener> callbackListener;  // made on the first LoadAds, then kept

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
  platform::Node* battleMsgArea = nullptr;  // under the views: the battle's own news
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
  void Update(float frameTime) override;  // every frame: the steps below, in this order
  void OnApplicationPause(bool paused);
  void GamePause();
  void GameResume();
  void DumpFields(nlohmann::json& out) const override;

  // ---- Per-frame steps, each defined in its feature's folder ----
  void TickAutoBossFight();                 // battle/
  void TickBossTimer(float frameTime);      // battle/
  void TickShopCooldown();                  // rewards/
  void TickDayChange();                     // rewards/
  void TickOfflineRecord(float frameTime);  // progression/
  void TickStatistics(float frameTime);     // progression/

  // ---- Save record (game/) ----
  void GetCustomData();

  // ---- Save export and import from the settings tab (game/save_transfer_flow.cpp) ----
  // Set by whoever runs the game; without one the two buttons say they are not available.
  game::SaveTransferHost* saveTransferHost = nullptr;
  void ClickExportSave();
  void ClickImportSave();
  // The confirmation before an import replaces the save with the file at `importPath`.
  void ShowSaveImportConfirm(const std::string& importPath);
  void ClickImportSaveConfirm();
  void CloseSaveImportConfirm();
  // Tells how an import went: null when the save was replaced, else what was wrong.
  void ShowSaveImportResult(const game::ImportFault* fault);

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
  // The hits on one monster (by node id; 0: none) in one frame share one number.
  void ShowHurt(platform::Vec2 pos, double hurt, uint64_t monsterId = 0);

  // ---- Drops and currencies (battle/) ----
  // `fromPending`: the drops carry a reward already stored as pending, and each moves its share
  // from pending to the counter when it arrives.
  void DropShow(ResourceType resourceType, int64_t dropNum, int32_t objNum, platform::Vec2 pos, float r,
                platform::Node* area = nullptr, bool fromPending = false);
  // Stores `amount` more as pending; called in the transaction that stores the reward's cost.
  void AddPendingReward(ResourceType resourceType, int64_t amount);
  // A reward: stored as pending (inside the caller's transaction with its cost), then released
  // as drops that pay from it.
  void ReleaseReward(ResourceType resourceType, int64_t dropNum, int32_t objNum, platform::Vec2 pos, float r,
                     platform::Node* area = nullptr);
  // One arriving drop of a pending reward: its share leaves pending and reaches the counter in
  // one commit.
  void PayPendingShare(ResourceType resourceType, int64_t amount);
  // What a reward of an earlier run left pending goes to the counters (at start).
  void PayPendingRewards();
  // Pending of `resourceType` is dropped (rebirth removes those drops unpaid).
  void ForgetPendingReward(ResourceType resourceType);
  void UpdateCoinNum(int64_t numAdd);
  void UpdateDiamondNum(int64_t numAdd);
  void UpdateBlueDiamondNum(int64_t numAdd);
  void UpdateRebirthPointNum(int64_t numAdd);
  int64_t GetCoinNum() const { return coinNum; }
  int64_t GetDiamondNum() const { return diamondNum; }
  int64_t GetBlueDiamondNum() const { return blueDiamondNum; }
  int64_t GetRebirthPointNum() const { return rebirthPointNum; }
  void UpdateResourceAreaShow(int32_t type);
  // The game is closing cleanly: what is still flying to a counter is credited before the save
  // closes, so a claim made just before quitting is never lost.
  void OnApplicationQuit();
  // Every drop still flying, under the battle's drop area and the feature views' "DropAreaUp".
  std::vector<Drop*> DropsInFlight();

  // ---- Weapon list (weapons/) ----
  void UpdateWeaponView(bool firstInit);
  int32_t GetWeaponLv(int32_t weaponID) const;
  const std::string& GetWeaponProperty(int32_t weaponID) const;
  void UpdateWeaponLv(int32_t weaponID, int32_t addLv);
  void UpdateWeaponProperty(int32_t weaponID, const std::string& property);
  // A property string with fewer lines than its level has (a save from a run killed between the
  // two writes, or an import) gets the missing lines, as the upgrades would have given them.
  void CompleteWeaponProperties();
  // Look actions of the three feature slots (golden weapon, world boss, rebirth); their views
  // come with those features.
  void OpenGoldenWeaponView();
  void OpenWorldBossView();
  void OpenRebirthView();

  // ---- Hero stats (weapons/) ----
  void InitHeroProperty();
  double GetPowerPoint() const;
  void UpdatePowerPointShow();
  int32_t GetRebirthSkillLvAboutWeaponToFinalHurtPer(int32_t lv) const;

  // ---- Notation, HUD, settings, messages (ui/) ----
  std::string ChangeLongNumToStringK(double num) const;
  void InitUITextLanguage();
  // Replies to the player's taps rise over every view; what the battle announces by itself
  // ("Level cleared!") rises under the open views, so it never covers their words.
  enum class MsgLayer { OverViews, Battle };
  void ShowMsg(const std::string& s, MsgLayer layer = MsgLayer::OverViews);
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
  void UpdateBatteryModeSetting(int32_t v);
  void ClickBatteryModeSettingButton();
  // Shows amounts in `v` (a Notation), stores it and writes every amount on screen again.
  void UpdateNotationSetting(int32_t v);
  void ClickNotationSettingButton();
  // Every amount on screen, written again in the current notation.
  void RefreshAmounts();

  // ---- Network time and wait view, offline rewards (progression/) ----
  void ShowHoldingOnView();
  void DeleteHoldingOnView();
  void GetWebTimeToReward();
  // `awaySeconds`: how long the player was away, as the view tells it (the seconds paid for when
  // not given).
  void ShowOffLineView(int64_t coinNum, int64_t diamondNum, int64_t awaySeconds = -1);
  void GetOffLineReward(int64_t coinNum, int64_t diamondNum);
  // The tripled claim, paid only while its offer is still open.
  bool ClaimTripledOffLineReward(int64_t coinNum, int64_t diamondNum);
  // An advert closed (or failed): the offline offer may be claimed plainly again.
  void OffLineAdvertEnded();

  // ---- Rebirth (progression/) ----
  void UpdateRebirthSkillLvAboutWeapon(int32_t numAdd);
  void UpdateRebirthSkillLvAboutCoin(int32_t numAdd);
  void UpdateRebirthSkillLvAboutStage(int32_t numAdd);
  void UpdateRebirthSkillLvAboutWorldBoss(int32_t numAdd);
  int32_t GetRebirthSkillLvAboutCoin() const { return rebirthSkillLvAboutCoin; }
  int32_t GetRebirthSkillLvAboutWorldBoss() const { return rebirthSkillLvAboutWorldBoss; }
  void RebirthToDestroyResource();

  // ---- Statistics (progression/) ----
  // Each called where the thing happens; non-positive amounts count nothing.
  void CountMonstersKilled(int32_t n);
  void CountBossBeaten();
  void CountCoinsEarned(int64_t n);
  void CountDiamonds(int64_t numAdd);  // a gain counts as earned, a loss as spent
  void CountAdvertWatched();
  void CountRebirth();
  void CountOfflinePaid(int32_t seconds);
  // The highest stage ever and of today (the device's local day).
  void NoteStageReached(int32_t stage);
  // Writes the counters that are batched (time played, kills, coins) if they changed.
  void FlushStatistics();
  void OpenStatisticsView();

  // ---- World boss (progression/) ----
  double GetWorldBossFightHurt();
  void UpdateWorldBossUpgradeLv(int64_t addLv);
  int64_t GetWorldBossUpgradeLv() const { return worldBossUpgradeLv; }
  int32_t GetWorldBossisApple() const { return worldBossisApple; }

  // ---- Advert flow (rewards/) ----
  void ClickAdsToGetDiamond();
  // True when an advert or a thanks letter was put up for it.
  bool ClickAdsToGetDoubleOffLineReward(int64_t coinNum, int64_t diamondNum);
  void ClickAdsToGetBuff(BuffDes& buffDes, int32_t buffType);
  bool AdsisReady() const;
  void LoadAds();
  void ShowAds(int32_t touchAdsType, int64_t adsOffLineCoinNum, int64_t adsOffLineDiamondNum);
  bool ShowThanks(int32_t type, int64_t coinNum, int64_t diamondNum);
  void RewardAds();
  void RandFreeAdsNeedTimes();
  bool IsFreeAds() const;
  void UpdateFreeAdsTimes();
  void CleanAds();
  // The request shared by every reward kind, once its own checks have passed.
  // True when an advert or a thanks letter was put up.
  bool RequestAdvert(int32_t kind, int64_t coinNum, int64_t diamondNum);
  // Pays a reward kind (an advert's or a thanks letter's) if its offer is still open; false when
  // it was not.
  bool PayReward(int32_t kind, int64_t coinNum, int64_t diamondNum);

  // ---- Shop and hero count (rewards/) ----
  // Pays the shop's claim while it is open; false when it is not.
  bool WatchAdsSuccess();
  void UpdateShopTitleAndTimesText();
  void UpdateHeroLvUpButtonShow();
  void ClickHeroLvUpButton();
  void UpdateHeroLvUpRedDotShow();

  // ---- Timed buffs (rewards/) ----
  void InitBuff();
  // Starts a buff that is not running; false when it is (a buff is never renewed or extended).
  bool OpenBuff(int32_t type);
  void CloseBuff(int32_t type);
  float GetBuffcoinMul() const;

  // ---- Analytics (services/) ----
  void ReportCustomEvent(CustomEventType type, const std::string& num);

  // ---- Helpers shared by the features ----
  platform::KeyValueStore& Store() const;
  platform::Random& Rand() const;
  int32_t DeviceNow() const;
  // Day number: days change just after 16:00 UTC.
  static int32_t DayNumber(int32_t deviceNow);
  // Binds every view reference to the node of the same name; returns the names that are missing.
  std::vector<std::string> BindViews(platform::Node& screenRoot);
  static std::vector<std::string> ViewNames();

 private:
  std::unique_ptr<Language> ownedLanguage_;
  DamageNumbers damageNumbers_;
};
