// SPDX-License-Identifier: MIT
#include <string>

#include "game/fight_control.h"
#include "platform/scene/engine.h"
#include "platform/scene/node_helpers.h"
#include "platform/scene/scene.h"
#include "platform/sdk/ad_sdk.h"
#include "platform/store/store.h"
#include "progression/offline_reward.h"
#include "rewards/ad_callback_listener.h"
#include "rewards/buff.h"
#include "rewards/reward_templates.h"
#include "rewards/thanks.h"
#include "ui/language.h"

namespace {

// Carries a rewarded advert from the request to its payout. RequestAdvert either refuses, opens a
// thanks letter instead of an advert, or has ShowAds store the reward's kind and amounts and show
// the advert. The SDK answers through the listener, where an earned reward starts RewardRoutine.
// That routine calls RewardAds, which pays the stored reward through PayReward and counts the
// advert.
enum RewardKind : int32_t { kShopDiamonds = 1, kOffLine = 2, kBuffHeroNum = 3, kBuffHeroSpeed = 4, kBuffCoin = 5 };

// Pays an earned advert a moment later, behind the wait view, on the game's own frames. It holds
// the controller's node id, never the controller itself.
platform::Routine RewardRoutine(platform::Scene* scene, uint64_t controllerId) {
  co_await platform::Wait{0.05};
  // Looked up again after each wait, because the controller may be destroyed in between and a
  // pointer kept across the wait would dangle. If it is gone, nothing is paid.
  if (FightControl* fc = platform::FindBehaviour<FightControl>(*scene, controllerId)) fc->ShowHoldingOnView();
  co_await platform::Wait{0.05};
  if (FightControl* fc = platform::FindBehaviour<FightControl>(*scene, controllerId)) {
    fc->DeleteHoldingOnView();
    fc->RewardAds();
  }
}

}  // namespace

void AdCallbackListener::OnLoaded(const std::string&) {}
void AdCallbackListener::OnLoadFailed(const std::string&, const std::string&) {}
// The pause lasts until OnClosed resumes the game.
void AdCallbackListener::OnStarted(const std::string&) { fightControl->GamePause(); }
void AdCallbackListener::OnEnded(const std::string&) {}
void AdCallbackListener::OnPlayFailed(const std::string&, const std::string&) { fightControl->OffLineAdvertEnded(); }
void AdCallbackListener::OnClosed(const std::string&, bool) {
  // The reward never comes from the close: only OnRewardEarned pays.
  fightControl->OffLineAdvertEnded();
  fightControl->GameResume();
  // Starts loading the next advert right away, so that a later request can find one ready.
  fightControl->LoadAds();
}
void AdCallbackListener::OnClicked(const std::string&) {}
void AdCallbackListener::OnRewardEarned(const std::string&) {
  FightControl& fc = *fightControl;
  fc.GetEngine().GetScheduler().Start(RewardRoutine(&fc.GetScene(), fc.GetNode().Id()), fc.GetNode().Id());
}

bool FightControl::AdsisReady() const {
  platform::sdk::AdSdk* ads = GetEngine().sdks.ads;
  // Without an advert SDK this is false, so RequestAdvert ends in its message branch.
  return ads && ads->IsReady(adsSceneID);
}

void FightControl::LoadAds() {
  platform::sdk::AdSdk* ads = GetEngine().sdks.ads;
  if (!ads) return;
  // Created and registered once, before the first Load, so that its callbacks have a receiver. The
  // SDK gets a raw pointer while the controller keeps ownership.
  if (!callbackListener) {
    callbackListener = std::make_unique<AdCallbackListener>(*this);
    ads->SetListener(callbackListener.get());
  }
  ads->Load(adsSceneID, {});
}

void FightControl::CleanAds() {
  if (platform::sdk::AdSdk* ads = GetEngine().sdks.ads) ads->Discard(adsSceneID);
}

void FightControl::ShowAds(int32_t kind, int64_t coin, int64_t diamond) {
  // Stored before the advert is shown: the reward callback carries neither kind nor amounts, so
  // RewardAds reads them from here.
  touchAdsType = kind;
  adsOffLineCoinNum = coin;
  adsOffLineDiamondNum = diamond;
  if (platform::sdk::AdSdk* ads = GetEngine().sdks.ads) ads->Show(adsSceneID);
}

void FightControl::RandFreeAdsNeedTimes() { freeAdsNeedTimes = Rand().Range(1, 4); }

// Both conditions must hold. With a drawn count of 2, two RewardAds calls bring it to 0, and the
// next request gets a letter if free time is left.
bool FightControl::IsFreeAds() const { return freeAdsNeedTimes <= 0 && shopDiamondFreeAdsLeftTime > 0; }

void FightControl::UpdateFreeAdsTimes() { freeAdsNeedTimes -= 1; }

bool FightControl::RequestAdvert(int32_t kind, int64_t coin, int64_t diamond) {
  // Readiness is tested before the free letter, so a request that would get a letter is also
  // turned down while no advert is ready. The refusal starts a load for a later try.
  if (!AdsisReady()) {
    LoadAds();
    ShowMsg(language->GetLanguageText(GetEngine().GetDevice().NetworkReachable() ? "NoAdsHaveNetworkTips"
                                                                                 : "NoAdsNoNetworkTips"));
    return false;
  }
  if (IsFreeAds()) return ShowThanks(kind, coin, diamond);
  ShowAds(kind, coin, diamond);
  return true;
}

void FightControl::ClickAdsToGetDiamond() {
  if (shopCanBuy == 0) {
    ShowMsg(language->GetLanguageText("MenuShopCDTips"));
    return;
  }
  RequestAdvert(kShopDiamonds, 0, 0);
}

bool FightControl::ClickAdsToGetDoubleOffLineReward(int64_t coin, int64_t diamond) {
  return RequestAdvert(kOffLine, coin, diamond);
}

void FightControl::ClickAdsToGetBuff(BuffDes& offer, int32_t buffType) {
  // Remembered before the readiness test, so a request that finds no advert still replaces it.
  buffDes = offer.GetNode().Id();
  // Buff types 1 to 3 travel as reward kinds 3 to 5, and PayReward takes the 2 off again: the coin
  // buff, type 3, is kind 5 on the way.
  RequestAdvert(buffType + 2, 0, 0);
}

bool FightControl::PayReward(int32_t kind, int64_t coin, int64_t diamond) {
  switch (kind) {
    case kBuffHeroNum:
    case kBuffHeroSpeed:
    case kBuffCoin:
      return OpenBuff(kind - 2);
    case kOffLine:
      return ClaimTripledOffLineReward(coin, diamond);
    case kShopDiamonds:
      return WatchAdsSuccess();
    default:
      return false;
  }
}

void FightControl::RewardAds() {
  platform::Transaction commit(Store());  // the reward and the advert's counts
  // False when the payout did nothing, for example because the buff is already running. The advert
  // still counts as watched, but no event is reported.
  const bool paid = PayReward(touchAdsType, adsOffLineCoinNum, adsOffLineDiamondNum);
  CountAdvertWatched();
  if (paid && touchAdsType == kOffLine) ReportCustomEvent(CustomEventType::AdsGetOffLine, "1");
  if (paid && touchAdsType == kShopDiamonds) {
    if (adsGetDiamondMax < kAdsGetDiamondCountMax) adsGetDiamondMax += 1;  // stored by the milestone pass
    ReportCustomEvent(CustomEventType::AdsGetDiamond, std::to_string(adsGetDiamondMax));
  }
  UpdateFreeAdsTimes();
}

bool FightControl::ShowThanks(int32_t type, int64_t coin, int64_t diamond) {
  // An offline reward may have its letter even with no free time left; other kinds are refused.
  if (type != kOffLine && shopDiamondFreeAdsLeftTime <= 0) {
    ShowMsg(language->GetLanguageText("CommonNoAdsTips"));
    return false;
  }
  if (!thanksArea) return false;
  platform::Node& letter = GetScene().Instantiate(rewards::templates::kThanks, *thanksArea, {0, 0});
  if (Thanks* t = letter.GetBehaviour<Thanks>()) t->Init(*this, type, coin, diamond);
  // Drawn only once a letter has been opened. The early returns above leave the count alone, so
  // the next request can try for the letter again.
  RandFreeAdsNeedTimes();
  return true;
}
