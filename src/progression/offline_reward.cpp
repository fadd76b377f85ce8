// SPDX-License-Identifier: MIT
#include "progression/offline_reward.h"

#include <algorithm>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "game/fight_control.h"
#include "platform/base/saturating.h"
#include "platform/scene/engine.h"
#include "platform/net/http_await.h"
#include "platform/scene/node_helpers.h"
#include "platform/scene/scene.h"
#include "platform/device/settings.h"
#include "platform/store/store.h"
#include "progression/network_time.h"
#include "progression/offline_state.h"
#include "progression/progression_templates.h"
#include "ui/language.h"

namespace progression {

namespace {
constexpr int64_t kCoinMax = kCounterMax;   // the coin counter's top
constexpr int32_t kMaxAwaySeconds = 36000;  // ten hours
}  // namespace

int64_t OffLineCoinRate(int32_t nowStage, float buffcoinMul, int32_t rebirthSkillLvAboutCoin) {
  const float a = std::clamp(static_cast<float>(nowStage) / 500.0f, 1.0f, 10.0f);
  const float s = static_cast<float>(std::min(nowStage, 100000000));
  const float c = 1.0f + 0.5f * static_cast<float>(rebirthSkillLvAboutCoin);
  const float r = 32.0f * (buffcoinMul * ((a * s) * c));
  // The float may lie beyond the 64-bit range (a huge coin skill): such a rate is the counter's
  // top, and a negative one (a damaged skill level) pays nothing.
  if (!(r > 0.0f)) return 0;
  if (r >= static_cast<float>(kCoinMax)) return kCoinMax;
  return static_cast<int64_t>(r);
}

int64_t OffLineCoins(int64_t rate, int32_t seconds) {
  const int64_t quarters = std::max(seconds, 0) / 4;
  // The 64-bit product would overflow for huge rates: it stops at the coin counter's top.
  if (quarters != 0 && rate > kCoinMax / quarters) return kCoinMax;
  return rate * quarters;
}

int64_t OffLineDiamonds(int32_t seconds) { return std::max(seconds, 0) / 40; }

int64_t TripleCoins(int64_t coins) { return coins < 3000000000000000000 ? coins * 3 : 9000000000000000000; }

std::string AwayText(const Language& language, int64_t seconds) {
  const int64_t minutes = std::max<int64_t>(seconds, 0) / 60;
  if (minutes < 60) return language.GetLanguageText("OffLineAwayMinutes", std::to_string(minutes));
  return language.GetLanguageText("OffLineAwayHours", std::to_string(minutes / 60), std::to_string(minutes % 60));
}

// The offline check: the time away is confirmed by the network clock before anything is offered.
// Holds the controller's node id and looks it up again after the request.
platform::Routine GetWebTimeToReward(platform::Scene* scene, uint64_t controllerId) {
  FightControl* fc = platform::FindBehaviour<FightControl>(*scene, controllerId);
  if (!fc) co_return;
  const int32_t startReading = fc->DeviceNow();
  const NetworkTime t = co_await AskNetworkTime{&fc->GetEngine()};
  fc = platform::FindBehaviour<FightControl>(*scene, controllerId);
  if (!fc) co_return;
  if (t.outcome == NetworkTime::Outcome::Failed) {
    fc->canShowOffLineReward = true;  // the next tick tries again
    co_return;
  }
  // An answer that is no time is treated like a clock that cannot be trusted: nothing until the
  // next start.
  if (t.outcome == NetworkTime::Outcome::BadBody) co_return;
  fc->offLineEndWebTime = t.seconds;
  if (t.seconds <= fc->offLineStartTime) co_return;
  // The stay ended at the earlier of the two clocks; 64 bits because the difference of two
  // 32-bit times can leave the 32-bit range.
  const int64_t away = std::min<int64_t>(std::min(startReading, t.seconds), INT32_MAX) - int64_t{fc->offLineStartTime};
  const int32_t elapsed = platform::ClampTo<int32_t>(away, 0, kMaxAwaySeconds);
  if (fc->offLinePastTimeSave < elapsed) {
    fc->offLinePastTimeSave = elapsed;
    fc->Store().SetInt(OfflineState::kOffLinePastTimeSave, elapsed);
  }
  const int32_t seconds = std::min(std::max(elapsed, fc->offLinePastTimeSave), kMaxAwaySeconds);
  const int64_t rate = OffLineCoinRate(fc->nowStage, fc->buffcoinMul, fc->rebirthSkillLvAboutCoin);
  // The view tells the whole stay, which may be longer than the ten hours paid for.
  fc->ShowOffLineView(OffLineCoins(rate, seconds), OffLineDiamonds(seconds), std::max<int64_t>(away, seconds));
}

}  // namespace progression

// ---- Bookkeeping ----

void FightControl::TickOfflineRecord(float frameTime) {
  recordTime += frameTime;
  if (recordTime < 2) return;
  recordTime -= 2;

  const int32_t now = DeviceNow();
  if (offLineStartTime == 0) {
    offLineStartTime = now;
    Store().SetInt(OfflineState::kOffLineStartTime, now);
  }
  const int64_t away = std::max(int64_t{now} - offLineStartTime, int64_t{offLinePastTimeSave});
  if (away >= 60 && canShowOffLineReward) {
    canShowOffLineReward = false;
    GetWebTimeToReward();
  } else if (away < 60 && Store().GetInt(OfflineState::kOffLineStartTime, 0) < now) {
    offLineStartTime = now;
    Store().SetInt(OfflineState::kOffLineStartTime, now);
  }
}

void FightControl::GetWebTimeToReward() {
  GetEngine().GetScheduler().Start(progression::GetWebTimeToReward(&GetScene(), GetNode().Id()), GetNode().Id());
}

bool FightControl::ClaimTripledOffLineReward(int64_t coin, int64_t diamond) {
  // Paid plainly while the advert played: one offer pays once. (A rebirth that closed the view
  // claimed nothing, so the advert still pays.)
  if (offLineOfferClaimed) return false;
  GetOffLineReward(coin, diamond);
  return true;
}

void FightControl::OffLineAdvertEnded() {
  if (OffLine* o = platform::FindBehaviour<OffLine>(GetScene(), offLineObj)) o->waitingForAdvert = false;
}

void FightControl::ShowOffLineView(int64_t coin, int64_t diamond, int64_t awaySeconds) {
  if (!offLineArea) return;
  platform::Node& view = GetScene().Instantiate(progression::templates::kOffLine, *offLineArea, {0, 0});
  offLineObj = view.Id();
  offLineOfferClaimed = false;
  if (OffLine* o = view.GetBehaviour<OffLine>()) {
    o->Init(*this, coin, diamond);
    o->awaySeconds = awaySeconds >= 0 ? awaySeconds : offLinePastTimeSave;
  }
  ReportCustomEvent(CustomEventType::OffLineShow, "1");
}

void FightControl::GetOffLineReward(int64_t coin, int64_t diamond) {
  platform::Transaction commit(Store());  // the time away spent and what it pays
  const int32_t now = DeviceNow();
  if (Store().GetInt(OfflineState::kOffLineStartTime, 0) < now) {
    offLineStartTime = now;
    Store().SetInt(OfflineState::kOffLineStartTime, now);
  }
  CountOfflinePaid(coin != 0 || diamond != 0 ? offLinePastTimeSave : 0);  // rebirth closes the view with 0, 0
  if (coin != 0 || diamond != 0) offLineOfferClaimed = true;
  offLinePastTimeSave = 0;
  Store().SetInt(OfflineState::kOffLinePastTimeSave, 0);
  canShowOffLineReward = true;
  const platform::Vec2 from = GetNode().position;
  if (coin != 0) ReleaseReward(ResourceType::Coin, coin, 200, from, 300);
  if (diamond != 0) ReleaseReward(ResourceType::Diamond, diamond, 50, from, 100);
  if (platform::Node* view = GetScene().FindById(offLineObj)) GetScene().Destroy(*view);
  offLineObj = 0;
  ReportCustomEvent(CustomEventType::GetOffLine, "1");
}

// ---- Offline view ----

OffLine::OffLine() = default;
OffLine::~OffLine() = default;

void OffLine::Init(FightControl& fc, int64_t coin, int64_t diamond) {
  fightControl = &fc;
  coinNum = coin;
  diamondNum = diamond;
}

void OffLine::Start() {
  ownedLanguage_ = std::make_unique<Language>(GetEngine().GetDevice().SystemLanguage());
  language = ownedLanguage_.get();
  InitUITextLanguage();
  platform::SetText(coinNumText, fightControl->ChangeLongNumToStringK(static_cast<double>(coinNum)));
  platform::SetText(diamondNumText, fightControl->ChangeLongNumToStringK(static_cast<double>(diamondNum)));
}

void OffLine::InitUITextLanguage() {
  platform::SetText(offLineTitleText, language->GetLanguageText("OffLineTitle"));
  platform::SetText(offLineDesText, language->GetLanguageText("OffLineDes"));
  platform::SetText(offLineTipsText, language->GetLanguageText("OffLineTips"));
  platform::SetText(offLineBtnText, language->GetLanguageText("OffLineBtn"));
  platform::SetText(offLineAdsBtnText, language->GetLanguageText("OffLineAdsBtn"));
  platform::SetText(offLineAwayText, progression::AwayText(*language, awaySeconds));
}

// A view opened by a routine is drawn before its first frame; a tap that quick waits for it.
void OffLine::ClickOffLineBtn() {
  if (Started() && !waitingForAdvert) fightControl->GetOffLineReward(coinNum, diamondNum);
}

void OffLine::ClickDoubleOffLineBtn() {
  if (!Started() || waitingForAdvert) return;
  waitingForAdvert = fightControl->ClickAdsToGetDoubleOffLineReward(progression::TripleCoins(coinNum), diamondNum * 3);
}

void OffLine::DumpFields(nlohmann::json& out) const {
  out["coinNum"] = coinNum;
  out["diamondNum"] = diamondNum;
  out["waitingForAdvert"] = waitingForAdvert;
  out["awaySeconds"] = awaySeconds;
}
