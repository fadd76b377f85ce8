#include <cstdio>
#include <string>

#include "game/fight_control.h"
#include "platform/engine.h"
#include "platform/node.h"
#include "platform/settings.h"
#include "platform/store.h"
#include "services/sdk_startup.h"
#include "ui/fixed_format.h"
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
  services::StartSocialPlatform(*this);
  services::StartAttribution(*this);
}

void FightControl::Start() {
  // The text table lives with the controller's own screen object.
  ownedLanguage_ = std::make_unique<Language>(GetEngine().GetDevice().SystemLanguage());
  language = ownedLanguage_.get();

  InitUITextLanguage();
  GetEngine().GetDevice().SetScreenSleepInhibited(true);
  UpdateMusicSetting(settingMusic);
  UpdateAutoFightBossSetting(settingAutoFightBoss);
  UpdateShowSkillEffectSetting(settingShowSkillEffect);
  InitHeroProperty();
  InitHero();
  UpdateCoinNum(0);
  UpdateDiamondNum(0);
  UpdateBlueDiamondNum(0);
  UpdateRebirthPointNum(0);
  UpdateStage(true, 0, FightState::NormalFight);
  freeAdsNeedTimes = Rand().Range(1, 4);
}

namespace {
bool Showing(const platform::Node* node) { return node && node->ActiveInHierarchy(); }
}  // namespace

void FightControl::Update(float frameTime) {
  if (Showing(normalButCanFightBossButton) && settingAutoFightBoss == 1) UpdateStage(false, 0, FightState::BossFight);

  if (fightState == FightState::BossFight) {
    bossFightTimeLeft -= frameTime;
    if (bossFightTimeLeft <= 0) {
      bossFightTimeLeft = 0;
      UpdateStage(true, 0, FightState::NormalFight);
      ShowMsg(language->GetLanguageText(settingAutoFightBoss != 0 ? "FightBossFailCloseAutoTips" : "FightBossFailTips"));
      UpdateAutoFightBossSetting(0);
    }
    if (fightTimeBar && fightTimeBar->bar) fightTimeBar->bar->fill = bossFightTimeLeft / bossFightTimeLimit;
    SetText(fightTimeText, language->GetLanguageText("FightBossLeftTime", ui::FormatFixed(bossFightTimeLeft, 1)));
  }

  if (shopCanBuy == 0) {
    SetActive(shopRedDotObj, false);
    int32_t elapsed = static_cast<int32_t>(static_cast<uint32_t>(DeviceNow()) - static_cast<uint32_t>(shopBuyDateTime));
    if (elapsed >= 59) {
      shopCanBuy = 1;
      Store().SetInt("shopCanBuy", 1);
      SetText(shopButtonText, language->GetLanguageText("MenuShopBtn"));
      SetActive(shopRedDotObj, true);
    } else {
      int64_t left = 59 - static_cast<int64_t>(elapsed);
      SetText(shopButtonText, (elapsed >= 50 ? "00:0" : "00:") + std::to_string(left));
    }
  }

  int32_t today = DayNumber(DeviceNow());
  if (shopBuyDay < today) {
    shopBuyDay = today;
    Store().SetInt("shopBuyDay", shopBuyDay);
    shopDiamondFreeAdsLeftTime = 100;
    Store().SetInt("shopDiamondFreeAdsLeftTime", 100);
  }

  // The offline bookkeeping tick runs here every 2 seconds of game time, at most once a frame.
  recordTime += frameTime;
  if (recordTime >= 2) recordTime -= 2;
}

void FightControl::OnApplicationPause(bool paused) {
  // Nothing to save on pause: every change is already in the store.
  if (!paused) services::ResumeSocialPlatform(*this);
}

// The game keeps running while an advert plays.
void FightControl::GamePause() {}
void FightControl::GameResume() {}
