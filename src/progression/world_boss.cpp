// SPDX-License-Identifier: MIT
#include "progression/world_boss.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "game/fight_control.h"
#include "progression/holding_on.h"
#include "platform/scene/engine.h"
#include "platform/net/http_await.h"
#include "platform/scene/node_helpers.h"
#include "platform/base/random.h"
#include "platform/base/readable_float.h"
#include "platform/base/saturating.h"
#include "platform/scene/scene.h"
#include "platform/device/settings.h"
#include "platform/store/store.h"
#include "platform/store/store_values.h"
#include "progression/golden_weapon.h"
#include "progression/network_time.h"
#include "progression/progression_templates.h"
#include "progression/world_boss_state.h"
#include "ui/language.h"

namespace progression {

namespace {

// Runs the boss fights, where the boss's number, health and time of death follow from the time
// elapsed since a fixed start. Opening the view and fighting each start a routine that waits for
// the network time, looks its nodes up again and only then changes anything. Bought fights, used
// fights and upgrade levels exist in the store, the controller and the view, so a change has to
// reach all three. A fight or purchase groups its writes in one Transaction. Init must come before
// Start, and the click handlers do nothing until the view has started.
constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();
// The blue-diamond counter's upper limit (the float nearest 9e18): a reward never goes past it.
constexpr int64_t kBlueDiamondMax = kCounterMax;
constexpr int64_t kBuyTimesCostMax = 9000000000000000000;
constexpr int32_t kFreeFights = 3;
// Seconds that must lie between two fights, measured in network time.
constexpr int32_t kFightInterval = 5;
// A fight in the boss's last 3 seconds, both ends included, is the killing blow.
constexpr int32_t kKillWindow = 3;

// lv + add within 0 .. int64 max.
int64_t AddLevels(int64_t lv, int64_t add) {
  // A negative level counts as 0 before adding; the outer limit catches a larger negative step, so
  // 3 and -5 give 0.
  return std::max<int64_t>(platform::SaturatingAdd(std::max<int64_t>(lv, 0), add), 0);
}

// Compares before multiplying, because signed overflow is undefined.
int64_t TimesTen(int64_t v) { return v > kInt64Max / 10 ? kInt64Max : v * 10; }

}  // namespace

// Changing either number shifts the boss numbers and death times that WorldBossAt computes for
// that platform.
int32_t WorldBossFirstTime(int32_t isApple) { return isApple == 1 ? 1584885385 : 1580469257; }

const char* WorldBossNameKey(int32_t isApple) { return isApple == 1 ? "WorldBossNameApple" : "WorldBossNameAndroid"; }

// The exponent shapes how health falls: below 1 it drops fast at first, above 1 slowly. It repeats
// every ten bosses: boss 1 has 0.75, boss 2 has 1.55, boss 3 has 0.95 and boss 10 has 0.75 again.
float WorldBossHpExponent(int32_t bossID) {
  // The second remainder keeps g within 0 to 9 even for a bossID below 1.
  const int32_t g = ((bossID - 1) % 10 + 10) % 10;
  const float h = 0.2f * static_cast<float>((g + 1) / 2);
  return bossID % 2 != 0 ? 0.75f + h : 1.75f - h;
}

// lifeTime holds rising boundaries in seconds from the start of a cycle, and its entry 10 is the
// cycle's length. Entry 0 has to be 0: the lookup of the running boss and the death time of each
// tenth boss rely on it.
WorldBossMoment WorldBossAt(int32_t t, int32_t first, const WorldBossLifeTime& lifeTime) {
  const int64_t cycle = lifeTime[10];
  const int64_t diff = int64_t{t} - first;
  // Up to the first moment, boss 1 is shown at full health.
  if (diff <= 0) return {1, platform::ClampTo<int32_t>(int64_t{first} + lifeTime[1]), 100.0f};
  int64_t k = diff / cycle;
  int64_t b = diff % cycle;
  // The very end of a cycle still belongs to its tenth boss, at its last breath.
  if (b == 0) {
    // At exactly two cycles, k = 2 and b = 0 become k = 1 and b = cycle, which gives boss 20 at 0
    // percent instead of an index before the first boundary.
    k -= 1;
    b = cycle;
  }
  // Counts the boundaries strictly before b, so a boss still owns the second at which it dies. As
  // b runs from 1 to the cycle's length, j stays within 1 to 10.
  int32_t j = 0;
  for (int32_t boundary : lifeTime)
    if (boundary < b) ++j;
  const int64_t n = 10 * k + j;
  WorldBossMoment m;
  // In cycle k = 2, j = 3 gives boss 23, which dies at first + 2 * cycle + lifeTime[3]. With j =
  // 10 it is boss 30, and n / 10 moves on to the end of the cycle, first + 3 * cycle.
  m.bossID = platform::ClampTo<int32_t>(n);
  m.bossDeadTime =
      platform::ClampTo<int32_t>(int64_t{first} + (n / 10) * cycle + lifeTime[static_cast<size_t>(n % 10)]);
  const size_t g = static_cast<size_t>(j - 1);
  // The share of this boss's life that has passed, above 0 and up to 1.
  const float f = static_cast<float>(b - lifeTime[g]) / static_cast<float>(lifeTime[g + 1] - lifeTime[g]);
  // Rounding up shows a last fraction of a percent as 1. Boss 1 at half its life has 1 - 0.5^0.75
  // = 0.405 left, shown as 41.
  m.bossHpPercent = std::ceil((1.0f - std::pow(f, WorldBossHpExponent(m.bossID))) * 100.0f);
  return m;
}

// For a boss dying at 1000, times 997 to 1000 kill it. At 1001 the difference is negative and the
// fight is an ordinary one.
bool WorldBossKillingBlow(int32_t t, int32_t first, int32_t bossDeadTime) {
  if (t <= first) return false;
  const int64_t left = int64_t{bossDeadTime} - t;
  return left >= 0 && left <= kKillWindow;
}

// One diamond per 10000 damage, rounded down, at least 20, and ten times that for a kill: 1234567
// damage gives 123, or 1230.
int64_t WorldBossFightReward(double fightHurt, bool isKill) {
  double r = fightHurt / 10000.0;
  if (!(r >= 20.0)) r = 20.0;  // NaN too
  // Must come before the conversion, since converting a double beyond int64_t's range is
  // undefined.
  r = std::min(r, 9e18);
  const int64_t reward = static_cast<int64_t>(r);
  if (!isKill) return reward;
  return reward > kBlueDiamondMax / 10 ? kBlueDiamondMax : reward * 10;
}

// The price doubles with each fight bought: 100, 200, 400, 800. After 56 purchases it is about
// 7.2e18; one more doubling would overflow int64_t, so the fixed maximum takes over from 57.
int64_t WorldBossBuyTimesCost(int32_t bought) {
  const int32_t n = std::max(bought, 0);
  if (n >= 57) return kBuyTimesCostMax;
  return 100 * static_cast<int64_t>(std::exp2(static_cast<float>(n)));
}

// Level 0 costs 100 and level 7 costs 800. WorldBossUpgradeAll has this step of 100 per level
// built into its formula, so the two must change together.
int64_t WorldBossUpgradeCost(int64_t lv) {
  lv = std::max<int64_t>(lv, 0);
  if (lv > (kInt64Max - 100) / 100) return kInt64Max;
  return 100 * lv + 100;
}

// With skill level 2, 1 fight bought and 4 used, 3 + 2 + 1 - 4 leaves 2. The sum is 64-bit and may
// be negative, which ClickFightBtn treats as none left.
int32_t WorldBossLeftTimes(int32_t rebirthSkillLv, int32_t bought, int32_t used) {
  return platform::ClampTo<int32_t>(int64_t{kFreeFights} + std::max(rebirthSkillLv, 0) + bought - used);
}

// `cost` is the price of the next level. With cost 100 and 1000 diamonds the search tries 6, 3, 4
// and 5 and settles on 4 levels, which cost 400 + 600 = 1000.
WorldBossBulkUpgrade WorldBossUpgradeAll(int64_t cost, int64_t blueDiamonds) {
  if (cost <= 0 || blueDiamonds < cost) return {};
  // n levels cost n * cost + 100 * n(n-1)/2. Rich players would make a loop of one level a step
  // spin for hundreds of millions of rounds, so the largest affordable n is searched instead.
  // With n <= 6e8 every term fits in 64 unsigned bits.
  const uint64_t c = static_cast<uint64_t>(cost), r = static_cast<uint64_t>(blueDiamonds);
  auto price = [c](uint64_t n) { return n * c + 50 * n * (n - 1); };
  // Compares the second term with what the first leaves over, so the two are never added for an n
  // that is too large.
  auto affordable = [&](uint64_t n) { return n * c <= r && 50 * n * (n - 1) <= r - n * c; };
  // One level is known to be affordable from the check above. r / c ignores the rising price, so
  // it can only be too high.
  uint64_t lo = 1, hi = std::min<uint64_t>(r / c, 600000000);
  while (lo < hi) {
    // Rounds up: with hi = lo + 1, rounding down would pick lo again and the loop would never end.
    const uint64_t mid = lo + (hi - lo + 1) / 2;
    if (affordable(mid))
      lo = mid;
    else
      hi = mid - 1;
  }
  return {static_cast<int64_t>(lo), static_cast<int64_t>(price(lo))};
}

namespace {

// Opens the view once the network has said what time it is; a new day gives the fights back.
// Holds the controller's node id and looks it up again after the request.
platform::Routine GetWebTimeToShowWorldBossView(platform::Scene* scene, uint64_t controllerId) {
  FightControl* fc = platform::FindBehaviour<FightControl>(*scene, controllerId);
  if (!fc) co_return;
  const int32_t storedDay = fc->Store().GetInt(WorldBossState::kWorldBossLastDay, kNeverOpenedDay);
  const NetworkTime t = co_await AskNetworkTime{&fc->GetEngine()};
  // The controller may have been destroyed while the request was out, so the pointer from before
  // it must not be used.
  fc = platform::FindBehaviour<FightControl>(*scene, controllerId);
  if (!fc || !TakeNetworkTimeForPlayer(*fc, t)) co_return;
  platform::KeyValueStore& store = fc->Store();
  const int32_t day = NetworkDayNumber(t.seconds);
  const DayChange change = CompareDays(storedDay, day);
  const int32_t lastDay = day;
  // The first opening only records the day; the fight counters stay as they are.
  if (change == DayChange::FirstOpen) store.SetInt(WorldBossState::kWorldBossLastDay, lastDay);
  if (change == DayChange::NewDay) {
    store.SetInt(WorldBossState::kWorldBossLastDay, lastDay);
    store.SetInt(WorldBossState::kWorldBossBuyFightTimes, 0);
    store.SetInt(WorldBossState::kWorldBossFightTimesUsed, 0);
    // The view will read the store in Start, but the controller holds its own copies and needs the
    // reset too.
    fc->worldBossBuyFightTimes = 0;
    fc->worldBossFightTimesUsed = 0;
  }
  fc->worldBossLastDay = lastDay;
  platform::Node* area = scene->Find("WeaponPropertyViewArea");
  // Without the area no view opens, yet a new day has already been recorded.
  if (!area) co_return;
  platform::Node& view = scene->Instantiate(templates::kWorldBoss, *area, {0, 0});
  // Start dereferences the controller and computes the boss from this time, so both must be set
  // first.
  if (auto* w = view.GetBehaviour<WorldBoss>()) w->Init(*fc, t.seconds);
}

// One fight: the network time decides whether it is allowed and whether it kills the boss. Owned
// by the controller, so that the wait view it raised always comes down, even when the view was
// closed while the request was out.
platform::Routine GetWebTimeToFight(platform::Scene* scene, uint64_t viewId, uint64_t controllerId) {
  FightControl* fc = platform::FindBehaviour<FightControl>(*scene, controllerId);
  if (!fc) co_return;
  const NetworkTime t = co_await AskNetworkTime{&fc->GetEngine()};
  fc = platform::FindBehaviour<FightControl>(*scene, controllerId);
  if (!fc || !TakeNetworkTimeForPlayer(*fc, t)) co_return;
  // The view may have gone meanwhile (the wait view is down again all the same).
  WorldBoss* v = platform::FindBehaviour<WorldBoss>(*scene, viewId);
  // Nothing has been written yet, so a fight whose view is gone costs no attempt and gives no
  // reward.
  if (!v) co_return;
  v->showTime = t.seconds;
  platform::KeyValueStore& store = fc->Store();
  // Read now, not before the request: of two fights asked for at once, only the first counts.
  const int32_t last = store.GetInt(WorldBossState::kWorldBossLastFightTime, 0);
  // After a fight at 1000, 1004 is refused and 1005 allowed. A time earlier than the stored one
  // gives a negative difference and is refused as well.
  if (int64_t{t.seconds} - last < kFightInterval) {
    fc->ShowMsg(v->language->GetLanguageText("WorldBossFightIntervalTips"));
    co_return;
  }
  // The fight used and its reward are one commit; the reward waits as pending for "Claim" (or
  // the next start, when the game closes with the result open).
  platform::Transaction commit(store);
  store.SetInt(WorldBossState::kWorldBossLastFightTime, t.seconds);
  fc->worldBossLastFightTime = t.seconds;
  v->worldBossFightTimesUsed = platform::SaturatingAdd<int32_t>(v->worldBossFightTimesUsed, 1);
  store.SetInt(WorldBossState::kWorldBossFightTimesUsed, v->worldBossFightTimesUsed);
  fc->worldBossFightTimesUsed = v->worldBossFightTimesUsed;
  v->UpdateLeftTimesShow();
  platform::SetActive(v->fightResultView, true);
  // The boss the player saw is the one fought, even if its time ran out during the request.
  if (WorldBossKillingBlow(t.seconds, v->bossLifeTimeFirst, v->bossDeadTime)) {
    v->UpdateFightResultView(true);
    // UpdateBossStateShow reads this id back from the store to decide whether to show the next
    // boss.
    store.SetInt(WorldBossState::kWorldBossMyKillBossId, v->bossID);
    fc->worldBossMyKillBossId = v->bossID;
  } else {
    v->UpdateFightResultView(false);
  }
  // fightRewardNum is computed by UpdateFightResultView, so this has to follow it.
  fc->AddPendingReward(ResourceType::BlueDiamond, v->fightRewardNum);
  v->rewardWaiting = true;
  // Comes last because it replaces bossID and bossDeadTime with those of the new time, while the
  // kill check and the stored id need the boss the player saw.
  v->UpdateBossStateShow();
}

}  // namespace

}  // namespace progression

// ---- Controller ----

void FightControl::OpenWorldBossView() {
  // The wait view goes up before the routine starts, and the routine is handed over so that the
  // wait can be cancelled.
  ShowHoldingOnView();
  progression::LetWaitViewCancel(
      *this, GetEngine().GetScheduler().Start(progression::GetWebTimeToShowWorldBossView(&GetScene(), GetNode().Id()),
                                              GetNode().Id()));
}

// Power varied by up to a tenth either way: 1000 gives roughly 900 to 1100. Each call rolls again.
double FightControl::GetWorldBossFightHurt() {
  const float r = Rand().Range(0.9f, 1.1f);
  const double hurt = GetPowerPoint() * static_cast<double>(r);
  return hurt > 0 ? hurt : 0;  // NaN too
}

// Raises the controller's level, stores it as text because it is 64-bit, then sets up the hero
// again with the new level. Adding 0 skips only the write.
void FightControl::UpdateWorldBossUpgradeLv(int64_t addLv) {
  worldBossUpgradeLv = progression::AddLevels(worldBossUpgradeLv, addLv);
  if (addLv != 0) Store().SetString(WorldBossState::kWorldBossUpgradeLvLong, std::to_string(worldBossUpgradeLv));
  InitHeroProperty();
  InitHero();
}

// ---- View ----

WorldBoss::WorldBoss() = default;
WorldBoss::~WorldBoss() = default;

// Keeps a plain pointer: the view does not own the controller, which has to outlive it.
void WorldBoss::Init(FightControl& fc, int32_t t) {
  fightControl = &fc;
  showTime = t;
}

// Loads the counters before the Update...Show calls, which compute the remaining fights and the
// upgrade price from them.
void WorldBoss::Start() {
  FightControl& fc = *fightControl;
  ownedLanguage_ = std::make_unique<Language>(GetEngine().GetDevice().SystemLanguage());
  language = ownedLanguage_.get();
  InitUITextLanguage();
  worldBossisApple = fc.worldBossisApple;
  // Depends on worldBossisApple, copied just above.
  bossLifeTimeFirst = progression::WorldBossFirstTime(worldBossisApple);
  dropArea = GetScene().Find("DropAreaUp");
  platform::KeyValueStore& store = fc.Store();
  // A damaged save may hold negative counts; they read as none.
  worldBossBuyFightTimes = std::max(store.GetInt(WorldBossState::kWorldBossBuyFightTimes, 0), 0);
  worldBossFightTimesUsed = std::max(store.GetInt(WorldBossState::kWorldBossFightTimesUsed, 0), 0);
  worldBossUpgradeLv = std::max<int64_t>(
      platform::LoadLong(store, WorldBossState::kWorldBossUpgradeLv, WorldBossState::kWorldBossUpgradeLvLong), 0);
  fc.UpdateResourceAreaShow(2);
  UpdateBossStateShow();
  UpdateLeftTimesShow();
  UpdateUpgradeShow();
}

void WorldBoss::InitUITextLanguage() {
  platform::SetText(worldBossTitleText, language->GetLanguageText("WorldBossTitle"));
  platform::SetText(worldBossDesText, language->GetLanguageText("WorldBossDes"));
  platform::SetText(worldBossFightBtnText, language->GetLanguageText("WorldBossFightBtn"));
  platform::SetText(worldBossBuyTimesTitleText, language->GetLanguageText("WorldBossBuyTimesTitle"));
  platform::SetText(worldBossBuyTimesDesText, language->GetLanguageText("WorldBossBuyTimesDes"));
  platform::SetText(worldBossBuyTimesBtnText, language->GetLanguageText("WorldBossBuyTimesBtn"));
  platform::SetText(worldBossFightResultTitleText, language->GetLanguageText("WorldBossFightResultTitle"));
  platform::SetText(worldBossFightResultBtnText, language->GetLanguageText("WorldBossFightResultBtn"));
}

// Shows the state at showTime, which changes only in Init and after a fight, so the clock and
// health do not run on while the view is open.
void WorldBoss::UpdateBossStateShow() {
  platform::SetText(serverTimeText,
                    language->GetLanguageText("ServerTimeTitle") + " " + progression::ServerClockText(showTime));
  const progression::WorldBossMoment m = progression::WorldBossAt(showTime, bossLifeTimeFirst, bossLifeTime);
  bossID = m.bossID;
  bossDeadTime = m.bossDeadTime;
  bossHpPercent = m.bossHpPercent;
  // After my killing blow the next boss is shown, untouched.
  const bool killedByMe = fightControl->Store().GetInt(WorldBossState::kWorldBossMyKillBossId, 0) == bossID;
  // The default id 0 matches no boss, as numbers start at 1. The 64-bit sum keeps the next number
  // from overflowing.
  const int64_t shownNumber = killedByMe ? int64_t{bossID} + 1 : bossID;
  platform::SetText(bossNameText, language->GetLanguageText(progression::WorldBossNameKey(worldBossisApple),
                                                            std::to_string(shownNumber)));
  const float percent = killedByMe ? 100.0f : std::clamp(bossHpPercent, 0.0f, 100.0f);
  if (bossHpScrollBar && bossHpScrollBar->bar) bossHpScrollBar->bar->fill = percent / 100.0f;
  platform::SetText(bossHpText, std::to_string(static_cast<int32_t>(percent)) + "%");
}

void WorldBoss::UpdateLeftTimesShow() {
  // The skill level comes from the controller, the two counters from the view's own copies.
  leftTimes = progression::WorldBossLeftTimes(fightControl->rebirthSkillLvAboutWorldBoss, worldBossBuyFightTimes,
                                              worldBossFightTimesUsed);
  platform::SetText(leftTimesText, language->GetLanguageText("WorldBossFightTimesLeft", std::to_string(leftTimes)));
}

void WorldBoss::ClickFightBtn() {
  // A view opened by a routine is drawn before its first frame; a tap that quick waits for it.
  if (!Started()) return;
  FightControl& fc = *fightControl;
  // Tested before the request, so a player without fights gets the message at once and no wait
  // view.
  if (leftTimes <= 0) {
    fc.ShowMsg(language->GetLanguageText("WorldBossNoFightTimesTips"));
    return;
  }
  fc.ShowHoldingOnView();
  progression::LetWaitViewCancel(
      fc, GetEngine().GetScheduler().Start(
              progression::GetWebTimeToFight(&GetScene(), GetNode().Id(), fc.GetNode().Id()), fc.GetNode().Id()));
}

// Rolls the damage and sets fightRewardNum from it. Calling it twice for one fight would change
// the reward.
void WorldBoss::UpdateFightResultView(bool isKill) {
  FightControl& fc = *fightControl;
  fightHurt = fc.GetWorldBossFightHurt();
  fightRewardNum = progression::WorldBossFightReward(fightHurt, isKill);
  platform::SetText(fightResultText,
                    language->GetLanguageText(isKill ? "WorldBossRusultKillBossDes" : "WorldBossRusultDes",
                                              fc.ChangeLongNumToStringK(fightHurt)));
  platform::SetText(fightResultRewardNumText, fc.ChangeLongNumToStringK(static_cast<double>(fightRewardNum)));
}

void WorldBoss::ClickGetFightRewardBtn() {
  // The reward was stored as pending at the fight: it is released once.
  if (!Started() || !rewardWaiting) return;
  // Cleared first, so a second tap on the button releases nothing.
  rewardWaiting = false;
  platform::SetActive(fightResultView, false);
  fightControl->DropShow(ResourceType::BlueDiamond, fightRewardNum, 300, GetNode().position, 300, dropArea, true);
}

void WorldBoss::ClickBuyTimesBtn() {
  if (!Started()) return;
  platform::SetActive(addTimesView, true);
  // Sets buyTimesCostNum, the price that the buy button in this panel charges.
  UpdateAddTimesView();
}

void WorldBoss::UpdateAddTimesView() {
  buyTimesCostNum = progression::WorldBossBuyTimesCost(worldBossBuyFightTimes);
  platform::SetText(buyTimesCostText, fightControl->ChangeLongNumToStringK(static_cast<double>(buyTimesCostNum)));
}

void WorldBoss::ClickBuyBtnInAddTimesView() {
  if (!Started()) return;
  FightControl& fc = *fightControl;
  const int64_t cost = buyTimesCostNum;
  if (fc.diamondNum < cost) {
    fc.ShowMsg(language->GetLanguageText("CommonTipsNoDiamond"));
    return;
  }
  fc.ShowMsg(language->GetLanguageText("WorldBossBuyTimesSucessTips"));
  // Opened only after the balance check, so a refused purchase writes nothing.
  platform::Transaction commit(fc.Store());  // the fight bought and its diamonds
  worldBossBuyFightTimes = platform::SaturatingAdd<int32_t>(worldBossBuyFightTimes, 1);
  fc.Store().SetInt(WorldBossState::kWorldBossBuyFightTimes, worldBossBuyFightTimes);
  fc.worldBossBuyFightTimes = worldBossBuyFightTimes;
  fc.UpdateDiamondNum(-cost);
  // The next fight costs twice as much until the limit, so the price on show has to be renewed.
  UpdateAddTimesView();
  UpdateLeftTimesShow();
}

void WorldBoss::ClickCloseBtnInAddTimesView() {
  if (!Started()) return;
  platform::SetActive(addTimesView, false);
}

// Each level adds 10 percent: level 7 shows 70 now and 80 next, at a price of 800. Both sums stop
// at the int64_t maximum.
void WorldBoss::UpdateUpgradeShow() {
  FightControl& fc = *fightControl;
  const int64_t percent = progression::TimesTen(worldBossUpgradeLv);
  const int64_t next = platform::SaturatingAdd<int64_t>(percent, 10);
  platform::SetText(upgradeDesText,
                    language->GetLanguageText("WorldBossBuffDes", std::to_string(percent), std::to_string(next)));
  upgradeCostNum = progression::WorldBossUpgradeCost(worldBossUpgradeLv);
  platform::SetText(upgradeCostText, fc.ChangeLongNumToStringK(static_cast<double>(upgradeCostNum)));
}

// A tap buys one level, a long press as many as the blue diamonds allow.
void WorldBoss::ClickUpgradeBtn(bool isLongPress) {
  if (!Started()) return;
  FightControl& fc = *fightControl;
  const int64_t cost = upgradeCostNum;
  if (fc.blueDiamondNum < cost) {
    fc.ShowMsg(language->GetLanguageText("CommonTipsNoBlueDiamond"));
    return;
  }
  platform::Transaction commit(fc.Store());  // the levels bought and their price
  if (!isLongPress) {
    fc.ShowMsg(language->GetLanguageText("WorldBossBuffUpgradeSucessTips"));
    // The view's copy and the controller's are raised separately by the same amount;
    // UpdateWorldBossUpgradeLv stores the level.
    worldBossUpgradeLv = progression::AddLevels(worldBossUpgradeLv, 1);
    fc.UpdateWorldBossUpgradeLv(1);
    fc.UpdateBlueDiamondNum(-cost);
  } else {
    // The balance covers `cost`, which is at least 100, so this buys at least one level.
    const progression::WorldBossBulkUpgrade all = progression::WorldBossUpgradeAll(cost, fc.blueDiamondNum);
    fc.ShowMsg(language->GetLanguageText("WorldBossBuffUpgradeLongTips"));
    worldBossUpgradeLv = progression::AddLevels(worldBossUpgradeLv, all.levels);
    fc.UpdateWorldBossUpgradeLv(all.levels);
    fc.UpdateBlueDiamondNum(-all.total);
  }
  UpdateUpgradeShow();
}

// The tap that ends a long press must not buy another level: it only clears the flag, and the next
// tap buys again.
void WorldBoss::TapUpgradeButton() {
  if (!Started()) return;
  if (upgradeLongPressDone) {
    upgradeLongPressDone = false;
    return;
  }
  ClickUpgradeBtn(false);
}

// Clears the flag of an earlier long press too, so that a leftover one cannot swallow the tap of
// this press.
void WorldBoss::StartPressingUpgradeButton() {
  if (!Started()) return;
  pressingUpgradeTime = 0;
  isPressingUpgradeBtn = true;
  upgradeLongPressDone = false;
}

// Leaves upgradeLongPressDone set, because TapUpgradeButton still has to see it.
void WorldBoss::EndPressingUpgradeButton() { isPressingUpgradeBtn = false; }

// Adds up frame times while the button is held. At one second the bulk purchase runs once, as the
// hold is marked finished and needs a new press to start again.
void WorldBoss::Update(float frameTime) {
  if (!isPressingUpgradeBtn) return;
  pressingUpgradeTime += frameTime;
  if (pressingUpgradeTime >= 1.0f) {
    pressingUpgradeTime = 0;
    isPressingUpgradeBtn = false;
    upgradeLongPressDone = true;
    ClickUpgradeBtn(true);
  }
}

void WorldBoss::ClickCloseBtn() {
  if (!Started()) return;
  // Undoes the setting of 2 made in Start.
  fightControl->UpdateResourceAreaShow(1);
  GetScene().Destroy(GetNode());
}

void WorldBoss::DumpFields(nlohmann::json& out) const {
  out["showTime"] = showTime;
  out["bossHpPercent"] = platform::ReadableFloat(bossHpPercent);
  out["worldBossBuyFightTimes"] = worldBossBuyFightTimes;
  out["worldBossFightTimesUsed"] = worldBossFightTimesUsed;
  out["leftTimes"] = leftTimes;
  out["worldBossUpgradeLv"] = worldBossUpgradeLv;
  out["upgradeCostNum"] = upgradeCostNum;
  out["buyTimesCostNum"] = buyTimesCostNum;
  out["fightHurt"] = fightHurt;
  out["fightRewardNum"] = fightRewardNum;
  out["bossDeadTime"] = bossDeadTime;
  out["bossID"] = bossID;
  // A drop area that was not found is written as an empty name.
  out["dropArea"] = dropArea ? dropArea->name : std::string();
  out["isPressingUpgradeBtn"] = isPressingUpgradeBtn;
  out["pressingUpgradeTime"] = platform::ReadableFloat(pressingUpgradeTime);
  out["upgradeLongPressDone"] = upgradeLongPressDone;
  out["worldBossisApple"] = worldBossisApple;
  out["bossLifeTimeFirst"] = bossLifeTimeFirst;
  out["bossLifeTime"] = bossLifeTime;
  // The two panels are the view's own state; the labels' texts are in the scene part of the dump.
  out["addTimesView"] = platform::Showing(addTimesView);
  out["fightResultView"] = platform::Showing(fightResultView);
}
