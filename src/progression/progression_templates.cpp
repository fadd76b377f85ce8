// SPDX-License-Identifier: MIT
#include "progression/progression_templates.h"

#include "platform/scene/binding.h"
#include "platform/scene/node_helpers.h"
#include "platform/scene/node.h"
#include "platform/scene/scene.h"
#include "progression/golden_weapon.h"
#include "progression/holding_on.h"
#include "progression/offline_reward.h"
#include "progression/rebirth.h"

#include <string>
#include <utility>

#include "screen/reward_looks.h"
#include "ui/price_look.h"

namespace progression {

namespace {

// Gives four progression views their behaviour: one bind function per view, registered under a
// template name that the openers instantiate later. Each bind function works in the same order.
// The look is applied to the root, the behaviour is added, named nodes are stored in its fields,
// and the buttons get click handlers that call back into it. The look comes first because the
// later steps search the root by node name. No controller is handed over here; a view such as
// Rebirth gets it through Init after it has been instantiated.
void BindHoldingOn(platform::Node& root) {
  screen::LookHoldingOn(root);
  HoldingOn& h = root.AddBehaviour<HoldingOn>();
  // The string is the node's name and need not equal the field's: holdingOnCancelButton ends up in
  // cancelButton. Both sides have to be kept in step by hand when either is renamed.
  platform::BindByName(root, h,
                       {{"blackBgObj", &HoldingOn::blackBgObj},
                        {"circleObj", &HoldingOn::circleObj},
                        {"waitCardObj", &HoldingOn::waitCardObj},
                        {"connectingText", &HoldingOn::connectingText},
                        {"holdingOnCancelButton", &HoldingOn::cancelButton},
                        {"cancelBtnText", &HoldingOn::cancelBtnText}});
  HoldingOn* p = &h;
  // This uses the cancelButton field, so it has to come after the binding above has filled it. The
  // other three views attach their buttons by name and keep no field for them.
  platform::OnClick(h.cancelButton, [p] { p->ClickCancelBtn(); });
}

void BindOffLine(platform::Node& root) {
  screen::LookOffLine(root);
  OffLine& o = root.AddBehaviour<OffLine>();
  platform::NodeBinder b(root);
  b.Fields(o, {{"coinNumText", &OffLine::coinNumText},
               {"diamondNumText", &OffLine::diamondNumText},
               {"offLineTitleText", &OffLine::offLineTitleText},
               {"offLineDesText", &OffLine::offLineDesText},
               {"offLineTipsText", &OffLine::offLineTipsText},
               {"offLineAwayText", &OffLine::offLineAwayText},
               {"offLineBtnText", &OffLine::offLineBtnText},
               {"offLineAdsBtnText", &OffLine::offLineAdsBtnText}});
  OffLine* p = &o;
  // The handler copies the pointer p, so it does not depend on this function's locals after the
  // return. It does not own the behaviour, which has to live as long as the button can be clicked.
  b.OnClick("offLineButton", [p] { p->ClickOffLineBtn(); });
  b.OnClick("offLineAdsButton", [p] { p->ClickDoubleOffLineBtn(); });
}

void BindGoldenWeapon(platform::Node& root) {
  screen::LookGoldenWeapon(root);
  GoldenWeapon& g = root.AddBehaviour<GoldenWeapon>();
  platform::NodeBinder b(root);
  b.Fields(g, {{"addCoinText", &GoldenWeapon::addCoinText},
               {"leftTimesText", &GoldenWeapon::leftTimesText},
               {"serverTimeText", &GoldenWeapon::serverTimeText},
               {"goldenWeaponTitleText", &GoldenWeapon::goldenWeaponTitleText},
               {"goldenWeaponDesText", &GoldenWeapon::goldenWeaponDesText},
               {"goldenWeaponBtnText", &GoldenWeapon::goldenWeaponBtnText}});
  GoldenWeapon* p = &g;
  b.OnClick("addCoinButton", [p] { p->ClickAddCoinBtn(); });
  b.OnClick("closeButton", [p] { p->ClickCloseBtn(); });
}

void BindRebirth(platform::Node& root) {
  screen::LookRebirth(root);
  Rebirth& r = root.AddBehaviour<Rebirth>();
  platform::NodeBinder b(root);
  // Start and the Update methods of Rebirth write their texts through these fields, so the table
  // has to be filled before the view starts.
  b.Fields(r, {{"tipsObj", &Rebirth::tipsObj},
               {"conditionText", &Rebirth::conditionText},
               {"rewardNumText", &Rebirth::rewardNumText},
               {"weaponAboutText", &Rebirth::weaponAboutText},
               {"weaponAboutCostNumText", &Rebirth::weaponAboutCostNumText},
               {"coinAboutText", &Rebirth::coinAboutText},
               {"coinAboutCostNumText", &Rebirth::coinAboutCostNumText},
               {"stageAboutText", &Rebirth::stageAboutText},
               {"stageAboutCostNumText", &Rebirth::stageAboutCostNumText},
               {"worldBossAboutText", &Rebirth::worldBossAboutText},
               {"worldBossAboutCostNumText", &Rebirth::worldBossAboutCostNumText},
               {"weaponAboutBtnIconAndNumObj", &Rebirth::weaponAboutBtnIconAndNumObj},
               {"weaponAboutMaxLvText", &Rebirth::weaponAboutMaxLvText},
               {"rebirthTitleText", &Rebirth::rebirthTitleText},
               {"rebirthDesText", &Rebirth::rebirthDesText},
               {"rebirthBtnTipsText", &Rebirth::rebirthBtnTipsText},
               {"rebirthBtnSureText", &Rebirth::rebirthBtnSureText},
               {"rebirthTipsTitleText", &Rebirth::rebirthTipsTitleText},
               {"rebirthTipsDesText", &Rebirth::rebirthTipsDesText},
               {"rebirthTipsBtnText", &Rebirth::rebirthTipsBtnText},
               {"rebirthUpgradeAboutWeaponBtnMaxText", &Rebirth::rebirthUpgradeAboutWeaponBtnMaxText},
               {"rebirthConfirmObj", &Rebirth::rebirthConfirmObj},
               {"rebirthConfirmTitleText", &Rebirth::rebirthConfirmTitleText},
               {"rebirthConfirmDesText", &Rebirth::rebirthConfirmDesText},
               {"rebirthConfirmBtnText", &Rebirth::rebirthConfirmBtnText},
               {"rebirthCancelBtnText", &Rebirth::rebirthCancelBtnText}});
  Rebirth* p = &r;
  // Pointers to member functions let one loop attach all ten buttons. A new button needs a row
  // here and a node of that name, and its handler must take no arguments and return nothing.
  const std::pair<const char*, void (Rebirth::*)()> buttons[] = {
      {"closeButton", &Rebirth::ClickClosebtn},
      {"tipsButton", &Rebirth::ClickShowTipsBtn},
      {"tipsCloseButton", &Rebirth::ClickCloseTipsBtn},
      {"rebirthButton", &Rebirth::ClickRebirthBtn},
      {"weaponAboutButton", &Rebirth::ClickAddSkillLevelAboutWeapon},
      {"coinAboutButton", &Rebirth::ClickAddSkillLevelAboutCoin},
      {"stageAboutButton", &Rebirth::ClickAddSkillLevelAboutStage},
      {"worldBossAboutButton", &Rebirth::ClickAddSkillLevelAboutWorldBoss},
      {"rebirthConfirmButton", &Rebirth::ClickRebirthConfirmBtn},
      {"rebirthCancelButton", &Rebirth::ClickRebirthCancelBtn},
  };
  // The init capture makes a copy of the member pointer, as C++17 does not allow a structured
  // binding to be captured directly. The copy also outlives the local table, which is gone when
  // this function returns.
  for (auto [name, action] : buttons) b.OnClick(name, [p, action = action] { (p->*action)(); });
  const std::pair<const char*, bool (Rebirth::*)() const> prices[] = {
      {"weapon", &Rebirth::WeaponSkillPayable},
      {"coin", &Rebirth::CoinSkillPayable},
      {"stage", &Rebirth::StageSkillPayable},
      {"worldBoss", &Rebirth::WorldBossSkillPayable},
  };
  for (auto [skill, payable] : prices) {
    // Each short name is the prefix of two nodes: "coin" leads to coinAboutButton and
    // coinAboutCostNumText.
    const std::string n = skill;
    // Until the view has started, the predicate answers true without asking the Payable method.
    // That method reads fightControl, which is null before Init, and a price that stays 0 until
    // Start has filled it.
    AddPriceLook(b.Find(n + "AboutButton"), b.Find(n + "AboutCostNumText"),
                 [p, payable = payable] { return !p->Started() || (p->*payable)(); });
  }
}

}  // namespace

// Has to run before any of these views is opened, as OpenRebirthView and its like instantiate by
// template name. The statistics view is registered separately, by RegisterStatisticsTemplate.
void RegisterProgressionTemplates(platform::Scene& scene) {
  scene.RegisterTemplate(templates::kHoldingOn, BindHoldingOn);
  scene.RegisterTemplate(templates::kOffLine, BindOffLine);
  scene.RegisterTemplate(templates::kGoldenWeapon, BindGoldenWeapon);
  scene.RegisterTemplate(templates::kRebirth, BindRebirth);
  RegisterWorldBossTemplates(scene);
}

}  // namespace progression
