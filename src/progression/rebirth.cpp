// SPDX-License-Identifier: MIT
#include "progression/rebirth.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "battle/drop.h"
#include "game/fight_control.h"
#include "platform/base/saturating.h"
#include "platform/scene/engine.h"
#include "platform/scene/node_helpers.h"
#include "platform/scene/scene.h"
#include "platform/store/store.h"
#include "progression/progression_templates.h"
#include "progression/rebirth_state.h"
#include "progression/world_boss_state.h"
#include "ui/language.h"
#include "weapons/weapon_catalogue.h"

namespace progression {

namespace {
// Carries out a rebirth, which resets stage, coins, blue diamonds and world boss upgrades in
// return for rebirth points, and sells four skills for those points. FightControl holds the live
// levels and writes them to the store, while the Rebirth view keeps copies read back from the
// store for its texts and prices. Opening the view instantiates the template and passes the
// controller through Init; Start needs it and fills everything else. A rebirth takes two taps, a
// question and its confirmation, and the stage requirement is checked at both.
constexpr int32_t kSkillMax = 200000000;
// The limit is kept on the buying side only, since RaiseSkill clamps at kSkillMax. Level 120 is
// where the grade name becomes "8S" (120 / 20 + 2).
constexpr int32_t kWeaponSkillMax = 120;
constexpr int32_t kRebirthStage = 350;

// first when the skill is new, else per × level; the level is at most 200000000, so it fits.
int32_t Cost(int32_t lv, int32_t first, int32_t per) {
  // The multiplication would make the first level free, so it has a price of its own. With first
  // 20 and per 100, level 0 costs 20, level 1 costs 100 and level 2 costs 200.
  if (lv <= 0) return first;
  // The product is formed in 64 bits: 300 × 200000000 is 60000000000, far past int32_t, and is
  // then clamped to the int32_t maximum instead of wrapping.
  return platform::ClampTo<int32_t>(int64_t{per} * lv);
}

// level + numAdd, never past the cap, never below 0 (a damaged negative level counts as 0); stored
// when it was asked to change.
void RaiseSkill(FightControl& fc, int32_t& lv, std::string_view key, int32_t numAdd) {
  // lv refers to the controller's own field, so the live level changes here. A call with numAdd 0
  // still clamps it but leaves the store untouched.
  lv = platform::AddClamped(lv, numAdd, 0, kSkillMax);
  if (numAdd != 0) fc.Store().SetInt(key, lv);
}

// What one skill's buy button works on: the view's level and price, and the controller's raise;
// indexed by RebirthSkill.
struct SkillButton {
  // Members are named here without an object; BuySkillLevel applies them to its own view and
  // controller, so one constant table serves every instance.
  int32_t Rebirth::*level;
  int32_t Rebirth::*cost;
  void (FightControl::*raise)(int32_t);
  bool capped;  // only the weapon skill stops (at kWeaponSkillMax), with a message
};
// The rows must keep the order of the enum, because BuySkillLevel turns the enum value into the
// index. With two rows swapped, the coin button would buy the stage skill.
constexpr SkillButton kSkillButtons[] = {
    {&Rebirth::rebirthSkillLvAboutWeapon, &Rebirth::rebirthSkillAboutWeaponCostNum,
     &FightControl::UpdateRebirthSkillLvAboutWeapon, true},
    {&Rebirth::rebirthSkillLvAboutCoin, &Rebirth::rebirthSkillAboutCoinCostNum,
     &FightControl::UpdateRebirthSkillLvAboutCoin, false},
    {&Rebirth::rebirthSkillLvAboutStage, &Rebirth::rebirthSkillAboutStageCostNum,
     &FightControl::UpdateRebirthSkillLvAboutStage, false},
    {&Rebirth::rebirthSkillLvAboutWorldBoss, &Rebirth::rebirthSkillAboutWorldBossCostNum,
     &FightControl::UpdateRebirthSkillLvAboutWorldBoss, false},
};
}  // namespace

// The last level sold, from 119 to 120, costs 11900.
int32_t RebirthWeaponSkillCost(int32_t lv) { return Cost(lv, 20, 100); }
int32_t RebirthCoinSkillCost(int32_t lv) { return Cost(lv, 40, 200); }
int32_t RebirthStageSkillCost(int32_t lv) { return Cost(lv, 40, 200); }
// The dearest of the four: 60 for the first level, then 300 at level 1 and 900 at level 3.
int32_t RebirthWorldBossSkillCost(int32_t lv) { return Cost(lv, 60, 300); }

std::string RebirthWeaponGradeName(int32_t lv) {
  if (lv < 20) return "SS";
  if (lv < 40) return "SSS";
  // Twenty levels make a grade, and the number goes on from SS (2) and SSS (3): levels 40 to 59
  // give 2 + 2, "4S", and level 60 gives "5S".
  return std::to_string(lv / 20 + 2) + "S";
}

}  // namespace progression

// ---- Controller ----

void FightControl::UpdateRebirthSkillLvAboutWeapon(int32_t numAdd) {
  progression::RaiseSkill(*this, rebirthSkillLvAboutWeapon, RebirthState::kRebirthSkillLvAboutWeapon, numAdd);
  // Comes after the raise so that the recalculation sees the new level. The other three raises do
  // without this step.
  InitHeroProperty();
}

void FightControl::UpdateRebirthSkillLvAboutCoin(int32_t numAdd) {
  progression::RaiseSkill(*this, rebirthSkillLvAboutCoin, RebirthState::kRebirthSkillLvAboutCoin, numAdd);
}

void FightControl::UpdateRebirthSkillLvAboutStage(int32_t numAdd) {
  progression::RaiseSkill(*this, rebirthSkillLvAboutStage, RebirthState::kRebirthSkillLvAboutStage, numAdd);
}

void FightControl::UpdateRebirthSkillLvAboutWorldBoss(int32_t numAdd) {
  progression::RaiseSkill(*this, rebirthSkillLvAboutWorldBoss, RebirthState::kRebirthSkillLvAboutWorldBoss, numAdd);
}

// Removes coins and blue diamonds that are on their way but not yet counted, both as pending
// rewards and as drops in flight. DoRebirth calls it after emptying the two counters; anything
// left would pay into them again.
void FightControl::RebirthToDestroyResource() {
  // Their rewards go with them, as the counters they would have reached are reset.
  ForgetPendingReward(ResourceType::Coin);
  ForgetPendingReward(ResourceType::BlueDiamond);
  for (Drop* d : DropsInFlight()) {
    // Drops of other resource types are left to land and pay as usual.
    if (d->resourceType == ResourceType::Coin || d->resourceType == ResourceType::BlueDiamond) {
      d->isAlive = false;  // it never pays
      GetScene().Destroy(d->GetNode());
    }
  }
}

void FightControl::OpenRebirthView() {
  // Without this area there is nothing to attach the view to, and the call ends silently.
  platform::Node* area = GetScene().Find("WeaponPropertyViewArea");
  if (!area) return;
  platform::Node& view = GetScene().Instantiate(progression::templates::kRebirth, *area, {0, 0});
  // Init has to reach the view before its Start, which uses fightControl without a null check.
  if (auto* r = view.GetBehaviour<Rebirth>()) r->Init(*this);
}

// ---- View ----

Rebirth::Rebirth() = default;
// Defined here and not in the header because the unique_ptr member needs the complete Language
// type to delete it, and the header only declares that class.
Rebirth::~Rebirth() = default;

// The controller is borrowed, not owned; the view never deletes it.
void Rebirth::Init(FightControl& fc) { fightControl = &fc; }

void Rebirth::Start() {
  ownedLanguage_ = std::make_unique<Language>(GetEngine().GetDevice().SystemLanguage());
  // Every text below is fetched through this pointer, so it is set before any of the Update calls.
  language = ownedLanguage_.get();
  InitUITextLanguage();
  // The resource area stays in this setting while the view is open; ClickClosebtn sets it back to
  // 1.
  fightControl->UpdateResourceAreaShow(3);
  UpdateContion();
  UpdateReward();
  UpdateRebirthSkill();
  // Kept for DoRebirth, which passes it to ReleaseReward with the points.
  dropArea = GetScene().Find("DropAreaUp");
  platform::SetActive(tipsObj, false);
  // Whether this node shows is also the state of the question: ClickRebirthConfirmBtn acts only
  // while it is visible, so it has to begin hidden.
  platform::SetActive(rebirthConfirmObj, false);
}

// Sets only the texts without numbers. Those with figures belong to the Update methods, which run
// again as the values change.
void Rebirth::InitUITextLanguage() {
  const Language& l = *language;
  platform::SetText(rebirthTitleText, l.GetLanguageText("RebirthTitle"));
  platform::SetText(rebirthDesText, l.GetLanguageText("RebirthDes"));
  platform::SetText(rebirthBtnTipsText, l.GetLanguageText("RebirthBtnTips"));
  platform::SetText(rebirthBtnSureText, l.GetLanguageText("RebirthBtnSure"));
  platform::SetText(rebirthTipsTitleText, l.GetLanguageText("RebirthTipsTitle"));
  platform::SetText(rebirthTipsDesText, l.GetLanguageText("RebirthTipsDes"));
  platform::SetText(rebirthTipsBtnText, l.GetLanguageText("RebirthTipsBtn"));
  platform::SetText(rebirthUpgradeAboutWeaponBtnMaxText, l.GetLanguageText("RebirthUpgradeMaxBtn"));
  platform::SetText(rebirthConfirmTitleText, l.GetLanguageText("RebirthConfirmTitle"));
  platform::SetText(rebirthConfirmBtnText, l.GetLanguageText("RebirthBtnSure"));
  platform::SetText(rebirthCancelBtnText, l.GetLanguageText("GuideCancelBtn"));
}

void Rebirth::Update(float) {
  // nowStage can move while the view is open, so the points on offer are worked out anew each
  // frame.
  UpdateReward();
  if (platform::Showing(rebirthConfirmObj)) UpdateConfirmText();
}

void Rebirth::UpdateConfirmText() {
  // Prints rewardNum as it stands, so callers run UpdateReward first.
  platform::SetText(rebirthConfirmDesText, language->GetLanguageText("RebirthConfirmDes", std::to_string(rewardNum)));
}

void Rebirth::UpdateContion() {
  // A damaged negative count asks for the first requirement; a huge one for the most there is.
  rebirthTimes = std::max(fightControl->Store().GetInt(RebirthState::kRebirthTimes, 0), 0);
  // The first rebirth asks for stage 1000, the second for 2000 and the fourth for 4000.
  conditionStageNum = platform::ClampTo<int32_t>(int64_t{rebirthTimes} * 1000 + 1000);
  platform::SetText(conditionText, language->GetLanguageText("RebirthCondition", std::to_string(conditionStageNum)));
}

void Rebirth::UpdateReward() {
  // One point for every ten full stages: stage 1234 gives 123. A negative stage counts as 0.
  rewardNum = std::max(fightControl->nowStage, 0) / 10;
  platform::SetText(rewardNumText, std::to_string(rewardNum));
}

void Rebirth::UpdateRebirthSkill() {
  platform::KeyValueStore& s = fightControl->Store();
  // The levels are read back from the store, so after a purchase this must follow the controller's
  // raise, which stores the new level.
  rebirthSkillLvAboutWeapon = std::max(s.GetInt(RebirthState::kRebirthSkillLvAboutWeapon, 0), 0);
  rebirthSkillLvAboutCoin = std::max(s.GetInt(RebirthState::kRebirthSkillLvAboutCoin, 0), 0);
  rebirthSkillLvAboutStage = std::max(s.GetInt(RebirthState::kRebirthSkillLvAboutStage, 0), 0);
  rebirthSkillLvAboutWorldBoss = std::max(s.GetInt(RebirthState::kRebirthSkillLvAboutWorldBoss, 0), 0);
  const Language& l = *language;
  const int32_t w = rebirthSkillLvAboutWeapon;
  const auto str = [](int64_t v) { return std::to_string(v); };
  // The text shows the grade, the step within it and the next step, then the damage figure now and
  // after one more level. At w = 45 that is "4S", 5 and 6.
  platform::SetText(weaponAboutText,
                    l.GetLanguageText("RebirthUpgradeAboutWeapon", progression::RebirthWeaponGradeName(w), str(w % 20),
                                      str(w % 20 + 1), str(fightControl->GetRebirthSkillLvAboutWeaponToFinalHurtPer(w)),
                                      str(fightControl->GetRebirthSkillLvAboutWeaponToFinalHurtPer(w + 1))));
  // Widened to 64 bits because 50 × 200000000 does not fit int32_t. At level 3 the text gets 150
  // and 200.
  const int64_t c = rebirthSkillLvAboutCoin;
  platform::SetText(coinAboutText, l.GetLanguageText("RebirthUpgradeAboutCoin", str(50 * c), str(50 * c + 50)));
  // Level 0 already shows 1, with 2 as the next value; the world boss text below likewise starts
  // at 3 and 4.
  const int64_t st = rebirthSkillLvAboutStage;
  platform::SetText(stageAboutText, l.GetLanguageText("RebirthUpgradeAboutStage", str(st + 1), str(st + 2)));
  const int64_t wb = rebirthSkillLvAboutWorldBoss;
  platform::SetText(worldBossAboutText, l.GetLanguageText("RebirthUpgradeAboutWorldBoss", str(wb + 3), str(wb + 4)));

  // The prices are kept in fields because the Payable checks and BuySkillLevel read them, so the
  // amount charged is the amount shown.
  rebirthSkillAboutWeaponCostNum = progression::RebirthWeaponSkillCost(w);
  rebirthSkillAboutCoinCostNum = progression::RebirthCoinSkillCost(rebirthSkillLvAboutCoin);
  rebirthSkillAboutStageCostNum = progression::RebirthStageSkillCost(rebirthSkillLvAboutStage);
  rebirthSkillAboutWorldBossCostNum = progression::RebirthWorldBossSkillCost(rebirthSkillLvAboutWorldBoss);
  platform::SetText(weaponAboutCostNumText, str(rebirthSkillAboutWeaponCostNum));
  platform::SetText(coinAboutCostNumText, str(rebirthSkillAboutCoinCostNum));
  platform::SetText(stageAboutCostNumText, str(rebirthSkillAboutStageCostNum));
  platform::SetText(worldBossAboutCostNumText, str(rebirthSkillAboutWorldBossCostNum));
  // At the limit the price and icon give way to the maximum label. A stored level above 120 counts
  // as maxed too.
  const bool max = w >= progression::kWeaponSkillMax;
  platform::SetActive(weaponAboutBtnIconAndNumObj, !max);
  platform::SetActive(weaponAboutMaxLvText, max);
}

void Rebirth::ClickShowTipsBtn() { platform::SetActive(tipsObj, true); }
void Rebirth::ClickCloseTipsBtn() { platform::SetActive(tipsObj, false); }

void Rebirth::ClickRebirthBtn() {
  // Before Start the requirement is still 0, so any stage from 0 up would pass the check below.
  if (!Started()) return;
  FightControl& fc = *fightControl;
  if (fc.nowStage < conditionStageNum) {
    fc.ShowMsg(language->GetLanguageText("RebirthNotConditionTips"));
    return;
  }
  // One tap would take the coins, the stage and the Shadow Blade's levels: ask first.
  UpdateReward();
  // Filled before the question appears, so it opens with the current points and not those of an
  // earlier frame.
  UpdateConfirmText();
  platform::SetActive(rebirthConfirmObj, true);
}

void Rebirth::ClickRebirthCancelBtn() { platform::SetActive(rebirthConfirmObj, false); }

void Rebirth::ClickRebirthConfirmBtn() {
  // The question is hidden right after this check, so a second tap stops here and one question
  // leads to one rebirth at most.
  if (!Started() || !platform::Showing(rebirthConfirmObj)) return;
  platform::SetActive(rebirthConfirmObj, false);
  // The points are the ones the question showed: its figure follows the stage every frame.
  UpdateReward();
  // Checked again because the stage may have moved since the question was opened.
  if (fightControl->nowStage < conditionStageNum) {
    fightControl->ShowMsg(language->GetLanguageText("RebirthNotConditionTips"));
    return;
  }
  DoRebirth();
}

void Rebirth::DoRebirth() {
  FightControl& fc = *fightControl;
  // Everything the rebirth takes and the points it gives are one commit.
  platform::Transaction commit(fc.Store());
  // UpdateStage takes a difference: from stage 1234 it gets 350 - 1234 = -884. rewardNum was fixed
  // before this call and must not be refreshed until it has been released below, as stage 350
  // would give only 35 points.
  fc.UpdateStage(true, progression::kRebirthStage - fc.nowStage, FightControl::FightState::NormalFight);
  const int32_t blade = fc.GetWeaponLv(weapons::kShadowBlade);
  // Only levels above the limit are taken: at or below it the difference is 0, and 30 levels above
  // it the change is -30.
  fc.UpdateWeaponLv(weapons::kShadowBlade, std::min(blade, weapons::kLevelLimit) - blade);
  // Subtracting the amount held brings the counter to 0; the blue diamonds and world boss upgrades
  // are emptied in the same way.
  fc.UpdateCoinNum(-fc.coinNum);
  fc.GetOffLineReward(0, 0);
  fc.UpdateBlueDiamondNum(-fc.blueDiamondNum);
  fc.RebirthToDestroyResource();
  fc.UpdateWorldBossUpgradeLv(-fc.worldBossUpgradeLv);
  fc.Store().SetInt(WorldBossState::kWorldBossBuyFightTimes, 0);
  fc.Store().SetInt(WorldBossState::kWorldBossFightTimesUsed, 0);
  fc.ShowMsg(language->GetLanguageText("RebirthSucessTips"));
  fc.ReleaseReward(ResourceType::RebirthPoint, rewardNum, 300, GetNode().position, 300, dropArea);
  // Saturating, because a count that wrapped to a negative would be read by UpdateContion as no
  // rebirths at all.
  rebirthTimes = platform::SaturatingAdd<int32_t>(rebirthTimes, 1);
  fc.Store().SetInt(RebirthState::kRebirthTimes, rebirthTimes);
  // The statistics keep their own total, apart from rebirthTimes, which sets the next stage
  // requirement.
  fc.CountRebirth();
  UpdateContion();
}

bool Rebirth::WeaponSkillPayable() const {
  // A maxed skill answers true so that its button does not look unaffordable; a tap on it then
  // brings the maximum message.
  return rebirthSkillLvAboutWeapon >= progression::kWeaponSkillMax ||
         fightControl->rebirthPointNum >= rebirthSkillAboutWeaponCostNum;
}
bool Rebirth::CoinSkillPayable() const { return fightControl->rebirthPointNum >= rebirthSkillAboutCoinCostNum; }
bool Rebirth::StageSkillPayable() const { return fightControl->rebirthPointNum >= rebirthSkillAboutStageCostNum; }
bool Rebirth::WorldBossSkillPayable() const {
  return fightControl->rebirthPointNum >= rebirthSkillAboutWorldBossCostNum;
}

bool Rebirth::Pay(int32_t price) {
  FightControl& fc = *fightControl;
  // Exactly the price is enough. On false nothing has been deducted, so the caller can simply
  // leave.
  if (fc.rebirthPointNum < price) {
    fc.ShowMsg(language->GetLanguageText("RebirthNoPointTips"));
    return false;
  }
  fc.UpdateRebirthPointNum(-static_cast<int64_t>(price));
  return true;
}

// The points spent and the level bought are one commit.
void Rebirth::BuySkillLevel(progression::RebirthSkill skill) {
  if (!Started()) return;
  const progression::SkillButton& b = progression::kSkillButtons[static_cast<size_t>(skill)];
  // Tested before Pay, so a tap at the limit costs no points.
  if (b.capped && this->*b.level >= progression::kWeaponSkillMax) {
    fightControl->ShowMsg(language->GetLanguageText("RebirthUpgradeMaxTips"));
    return;
  }
  platform::Transaction commit(fightControl->Store());
  // The transaction is already open here, but a refused payment returns before any point or level
  // has changed.
  if (!Pay(this->*b.cost)) return;
  // Raises the view's copy; the controller's raise next changes and stores the live level.
  this->*b.level = platform::SaturatingAdd<int32_t>(this->*b.level, 1);
  (fightControl->*b.raise)(1);
  // Rereads the level and sets the next price. At coin level 1 the tap pays 200, and the next one
  // must ask 400.
  UpdateRebirthSkill();
}

void Rebirth::ClickAddSkillLevelAboutWeapon() { BuySkillLevel(progression::RebirthSkill::Weapon); }
void Rebirth::ClickAddSkillLevelAboutCoin() { BuySkillLevel(progression::RebirthSkill::Coin); }
void Rebirth::ClickAddSkillLevelAboutStage() { BuySkillLevel(progression::RebirthSkill::Stage); }
void Rebirth::ClickAddSkillLevelAboutWorldBoss() { BuySkillLevel(progression::RebirthSkill::WorldBoss); }

void Rebirth::ClickClosebtn() {
  fightControl->UpdateResourceAreaShow(1);
  GetScene().Destroy(GetNode());
}

void Rebirth::DumpFields(nlohmann::json& out) const {
  out["rebirthTimes"] = rebirthTimes;
  out["conditionStageNum"] = conditionStageNum;
  out["rewardNum"] = rewardNum;
  out["rebirthSkillLvAboutWeapon"] = rebirthSkillLvAboutWeapon;
  out["rebirthSkillLvAboutCoin"] = rebirthSkillLvAboutCoin;
  out["rebirthSkillLvAboutStage"] = rebirthSkillLvAboutStage;
  out["rebirthSkillLvAboutWorldBoss"] = rebirthSkillLvAboutWorldBoss;
  out["rebirthSkillAboutWeaponCostNum"] = rebirthSkillAboutWeaponCostNum;
  out["rebirthSkillAboutCoinCostNum"] = rebirthSkillAboutCoinCostNum;
  out["rebirthSkillAboutStageCostNum"] = rebirthSkillAboutStageCostNum;
  out["rebirthSkillAboutWorldBossCostNum"] = rebirthSkillAboutWorldBossCostNum;
  // The node pointer is null when nothing was bound, and then counts as not shown.
  out["tipsShown"] = tipsObj && tipsObj->active;
  out["confirmShown"] = rebirthConfirmObj && rebirthConfirmObj->active;
}
