// SPDX-License-Identifier: MIT
#include "progression/golden_weapon.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "game/fight_control.h"
#include "platform/base/saturating.h"
#include "progression/holding_on.h"
#include "platform/scene/engine.h"
#include "platform/net/http_await.h"
#include "platform/scene/node_helpers.h"
#include "platform/scene/scene.h"
#include "platform/device/settings.h"
#include "platform/store/store.h"
#include "progression/golden_weapon_state.h"
#include "progression/network_time.h"
#include "progression/offline_reward.h"
#include "progression/progression_templates.h"
#include "ui/language.h"

namespace progression {

// Opens the golden weapon view on network time and pays out its uses. FightControl puts up the
// wait view and starts a routine, which asks for the time, renews the stored uses when the day has
// changed, then creates the view. Init hands over the controller before Start reads the stored
// counts and prices one use. From then on the view works from its own fields, and a tap writes the
// used count back to the store, where the next new day resets it.
int32_t NetworkDayNumber(int32_t t) {
  const float days = static_cast<float>(int64_t{t} - 57600) / 86400.0f;
  // Rounding up puts the exact boundary in the day it closes: 144000 gives 1, 144001 gives 2.
  // Above 2^30 a float holds seconds only in steps of 128, so the turn can miss midnight by a
  // minute or more.
  return static_cast<int32_t>(std::ceil(days));
}

std::string ServerClockText(int32_t t) {
  // Floor division, so that a time before 1970 still reads as a clock.
  const int64_t s = int64_t{t} - 57600;
  // For t = -1, s is -57601: the division gives -960, the negative remainder makes it -961, and
  // wrapping by 1440 gives 479, which reads 07:59.
  const int64_t minutesOfDay = ((s / 60 - (s % 60 < 0 ? 1 : 0)) % 1440 + 1440) % 1440;
  auto two = [](int64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); };
  return two(minutesOfDay / 60) + ":" + two(minutesOfDay % 60);
}

namespace {

// Opens the golden weapon once the network has said what day it is. Holds the controller's node
// id and looks it up again after the request.
platform::Routine GetWebTimeToShowGoldenWeaponView(platform::Scene* scene, uint64_t controllerId) {
  FightControl* fc = platform::FindBehaviour<FightControl>(*scene, controllerId);
  if (!fc) co_return;
  platform::KeyValueStore& store = fc->Store();
  const int32_t lastDay = store.GetInt(GoldenWeaponState::kGoldenWeaponLastDay, kNeverOpenedDay);
  const int32_t max = store.GetInt(GoldenWeaponState::kGoldenWeaponTimesMax, 3);
  const NetworkTime t = co_await AskNetworkTime{&fc->GetEngine()};
  fc = platform::FindBehaviour<FightControl>(*scene, controllerId);
  // The null check must come first. The call also takes down the wait view, so it has to run for
  // failed answers too.
  if (!fc || !TakeNetworkTimeForPlayer(*fc, t)) co_return;
  const int32_t day = NetworkDayNumber(t.seconds);
  const DayChange change = CompareDays(lastDay, day);
  // A first opening records only the day; the counts stay unwritten and read as their defaults, 3
  // allowed and 0 used.
  if (change == DayChange::FirstOpen) store.SetInt(GoldenWeaponState::kGoldenWeaponLastDay, day);
  if (change == DayChange::NewDay) {
    // However many days have passed, one more use a day.
    store.SetInt(GoldenWeaponState::kGoldenWeaponTimesMax, platform::SaturatingAdd<int32_t>(max, 1));
    store.SetInt(GoldenWeaponState::kGoldenWeaponTimesUsed, 0);
    store.SetInt(GoldenWeaponState::kGoldenWeaponLastDay, day);
  }
  platform::Node* area = scene->Find("WeaponPropertyViewArea");
  if (!area) co_return;
  platform::Node& view = scene->Instantiate(templates::kGoldenWeapon, *area, {0, 0});
  // Start dereferences the controller set here, so Init has to come before the view's first frame.
  if (auto* g = view.GetBehaviour<GoldenWeapon>()) g->Init(*fc, t.seconds);
}

}  // namespace

}  // namespace progression

void FightControl::OpenGoldenWeaponView() {
  // The wait view must exist before the call below, which looks it up to attach the routine to its
  // cancel button.
  ShowHoldingOnView();
  progression::LetWaitViewCancel(
      *this, GetEngine().GetScheduler().Start(
                 progression::GetWebTimeToShowGoldenWeaponView(&GetScene(), GetNode().Id()), GetNode().Id()));
}

// Defined here because the header only forward-declares Language, and the unique_ptr needs the
// full type to delete it.
GoldenWeapon::GoldenWeapon() = default;
GoldenWeapon::~GoldenWeapon() = default;

void GoldenWeapon::Init(FightControl& fc, int32_t t) {
  fightControl = &fc;
  showTime = t;
}

void GoldenWeapon::Start() {
  FightControl& fc = *fightControl;
  ownedLanguage_ = std::make_unique<Language>(GetEngine().GetDevice().SystemLanguage());
  language = ownedLanguage_.get();
  InitUITextLanguage();
  dropArea = GetScene().Find("DropAreaUp");
  // Priced once, so each tap in this view pays the same. Stage 500 with buffcoinMul 1 and skill
  // level 0 gives a rate of 16000, and 1800 units make 28800000 coins.
  const int64_t rate = progression::OffLineCoinRate(fc.nowStage, fc.buffcoinMul, fc.rebirthSkillLvAboutCoin);
  addCoinNum = progression::OffLineCoins(rate, 7200);  // 1800 four-second units: two hours
  platform::SetText(addCoinText, language->GetLanguageText("GoldenWeaponAddCoin",
                                                           fc.ChangeLongNumToStringK(static_cast<double>(addCoinNum))));
  // Damaged counts never show a negative number of uses.
  goldenWeaponTimesMax = std::max(fc.Store().GetInt(GoldenWeaponState::kGoldenWeaponTimesMax, 3), 0);
  // The maximum is floored at 0 first because std::clamp needs its low bound not above its high
  // one. A stored 5 used of 3 becomes 3, leaving 0.
  goldenWeaponTimesUsed =
      std::clamp(fc.Store().GetInt(GoldenWeaponState::kGoldenWeaponTimesUsed, 0), 0, goldenWeaponTimesMax);
  leftTimes = goldenWeaponTimesMax - goldenWeaponTimesUsed;
  UpdateLeftTimesShow();
  platform::SetText(serverTimeText,
                    language->GetLanguageText("ServerTimeTitle") + " " + progression::ServerClockText(showTime));
}

void GoldenWeapon::InitUITextLanguage() {
  platform::SetText(goldenWeaponTitleText, language->GetLanguageText("GoldenWeaponTitle"));
  platform::SetText(goldenWeaponDesText, language->GetLanguageText("GoldenWeaponDes"));
  platform::SetText(goldenWeaponBtnText, language->GetLanguageText("GoldenWeaponBtn"));
}

void GoldenWeapon::UpdateLeftTimesShow() {
  platform::SetText(leftTimesText, language->GetLanguageText("GoldenWeaponLeftTimes", std::to_string(leftTimes),
                                                             std::to_string(goldenWeaponTimesMax)));
}

void GoldenWeapon::ClickAddCoinBtn() {
  // A view opened by a routine is drawn before its first frame; a tap that quick waits for it.
  if (!Started()) return;
  FightControl& fc = *fightControl;
  if (leftTimes <= 0) {
    fc.ShowMsg(language->GetLanguageText("GoldenWeaponNoTimesTips"));
    return;
  }
  // Stays open until the function returns, so the count and the reward release both fall inside
  // it.
  platform::Transaction commit(fc.Store());  // the use and its coins
  goldenWeaponTimesUsed += 1;
  fc.Store().SetInt(GoldenWeaponState::kGoldenWeaponTimesUsed, goldenWeaponTimesUsed);
  leftTimes -= 1;
  fc.ReleaseReward(ResourceType::Coin, addCoinNum, 200, GetNode().position, 300, dropArea);
  UpdateLeftTimesShow();
}

void GoldenWeapon::ClickCloseBtn() { GetScene().Destroy(GetNode()); }

// Shows the view's own counts, limited in Start, which can differ from damaged values in the
// store.
void GoldenWeapon::DumpFields(nlohmann::json& out) const {
  out["addCoinNum"] = addCoinNum;
  out["leftTimes"] = leftTimes;
  out["goldenWeaponTimesMax"] = goldenWeaponTimesMax;
  out["goldenWeaponTimesUsed"] = goldenWeaponTimesUsed;
  out["showTime"] = showTime;
}
