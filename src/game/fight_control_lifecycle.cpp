// SPDX-License-Identifier: MIT
#include <cstdio>
#include <string>

#include "game/fight_control.h"
#include "platform/scene/engine.h"
#include "platform/scene/node.h"
#include "platform/scene/node_helpers.h"
#include "platform/device/settings.h"
#include "platform/store/store.h"
#include "services/sdk_startup.h"
#include "ui/language.h"

void FightControl::Create() {
  const platform::Settings& settings = *GetEngine().settings;
  adsGameID = settings.adsAppId;
  adsGameSecret = settings.adsAppKey;
  adsSceneID = settings.adsPlacementId;
  isTiShen = settings.isTiShen;
  worldBossisApple = settings.worldBossisApple;

  services::StartAnalytics(*this);
  GetCustomData();
  services::StartAdSdk(*this);
  LoadAds();
  services::StartSocialPlatform(*this);
  services::StartAttribution(*this);
}

void FightControl::Start() {
  // The text table lives with the controller's own screen object.
  ownedLanguage_ = std::make_unique<Language>(GetEngine().GetDevice().SystemLanguage());
  language = ownedLanguage_.get();

  InitUITextLanguage();
  GetEngine().GetDevice().SetScreenSleepInhibited(true);
  UpdateShopTitleAndTimesText();
  // A claim that is already possible shows on the shop tab from the start.
  platform::SetActive(shopRedDotObj, shopCanBuy != 0);
  UpdateMusicSetting(settingMusic);
  UpdateAutoFightBossSetting(settingAutoFightBoss);
  UpdateShowSkillEffectSetting(settingShowSkillEffect);
  UpdateBatteryModeSetting(settingBatteryMode);
  UpdateNotationSetting(settingNotation);
  UpdateWeaponView(true);
  InitHeroProperty();
  InitHero();
  InitBuff();
  PayPendingRewards();
  UpdateCoinNum(0);
  UpdateDiamondNum(0);
  UpdateBlueDiamondNum(0);
  UpdateRebirthPointNum(0);
  UpdateStage(true, 0, FightState::NormalFight);
  UpdateHeroLvUpButtonShow();
  RandFreeAdsNeedTimes();
}

void FightControl::Update(float frameTime) {
  TickAutoBossFight();
  UpdateHeroLvUpRedDotShow();
  TickBossTimer(frameTime);
  TickShopCooldown();
  TickDayChange();
  TickOfflineRecord(frameTime);
  TickStatistics(frameTime);
}

void FightControl::OnApplicationPause(bool paused) {
  // Only the batched statistics wait to be saved: every other change is already in the store.
  if (paused) FlushStatistics();
  if (!paused) services::ResumeSocialPlatform(*this);
}

// The game keeps running while an advert plays.
void FightControl::GamePause() {}
void FightControl::GameResume() {}
