#include "progression/progression_templates.h"

#include "platform/scene/node.h"
#include "platform/scene/node_helpers.h"
#include "platform/scene/scene.h"
#include "progression/golden_weapon.h"
#include "progression/holding_on.h"
#include "progression/offline_reward.h"
#include "progression/rebirth.h"

#include <utility>
#include "screen/reward_looks.h"

namespace progression {

namespace {

void BindHoldingOn(platform::Node& root) {
  screen::LookHoldingOn(root);
  HoldingOn& h = root.AddBehaviour<HoldingOn>();
  h.blackBgObj = root.Find("blackBgObj");
  h.circleObj = root.Find("circleObj");
}

void BindOffLine(platform::Node& root) {
  screen::LookOffLine(root);
  OffLine& o = root.AddBehaviour<OffLine>();
  o.coinNumText = root.Find("coinNumText");
  o.diamondNumText = root.Find("diamondNumText");
  o.offLineTitleText = root.Find("offLineTitleText");
  o.offLineDesText = root.Find("offLineDesText");
  o.offLineTipsText = root.Find("offLineTipsText");
  o.offLineBtnText = root.Find("offLineBtnText");
  o.offLineAdsBtnText = root.Find("offLineAdsBtnText");
  OffLine* p = &o;
  platform::OnClick(root.Find("offLineButton"), [p] { p->ClickOffLineBtn(); });
  platform::OnClick(root.Find("offLineAdsButton"), [p] { p->ClickDoubleOffLineBtn(); });
}

void BindGoldenWeapon(platform::Node& root) {
  screen::LookGoldenWeapon(root);
  GoldenWeapon& g = root.AddBehaviour<GoldenWeapon>();
  g.addCoinText = root.Find("addCoinText");
  g.leftTimesText = root.Find("leftTimesText");
  g.serverTimeText = root.Find("serverTimeText");
  g.goldenWeaponTitleText = root.Find("goldenWeaponTitleText");
  g.goldenWeaponDesText = root.Find("goldenWeaponDesText");
  g.goldenWeaponBtnText = root.Find("goldenWeaponBtnText");
  GoldenWeapon* p = &g;
  platform::OnClick(root.Find("addCoinButton"), [p] { p->ClickAddCoinBtn(); });
  platform::OnClick(root.Find("closeButton"), [p] { p->ClickCloseBtn(); });
}

void BindRebirth(platform::Node& root) {
  screen::LookRebirth(root);
  Rebirth& r = root.AddBehaviour<Rebirth>();
  r.tipsObj = root.Find("tipsObj");
  r.conditionText = root.Find("conditionText");
  r.rewardNumText = root.Find("rewardNumText");
  r.weaponAboutText = root.Find("weaponAboutText");
  r.weaponAboutCostNumText = root.Find("weaponAboutCostNumText");
  r.coinAboutText = root.Find("coinAboutText");
  r.coinAboutCostNumText = root.Find("coinAboutCostNumText");
  r.stageAboutText = root.Find("stageAboutText");
  r.stageAboutCostNumText = root.Find("stageAboutCostNumText");
  r.worldBossAboutText = root.Find("worldBossAboutText");
  r.worldBossAboutCostNumText = root.Find("worldBossAboutCostNumText");
  r.weaponAboutBtnIconAndNumObj = root.Find("weaponAboutBtnIconAndNumObj");
  r.weaponAboutMaxLvText = root.Find("weaponAboutMaxLvText");
  r.rebirthTitleText = root.Find("rebirthTitleText");
  r.rebirthDesText = root.Find("rebirthDesText");
  r.rebirthBtnTipsText = root.Find("rebirthBtnTipsText");
  r.rebirthBtnSureText = root.Find("rebirthBtnSureText");
  r.rebirthTipsTitleText = root.Find("rebirthTipsTitleText");
  r.rebirthTipsDesText = root.Find("rebirthTipsDesText");
  r.rebirthTipsBtnText = root.Find("rebirthTipsBtnText");
  r.rebirthUpgradeAboutWeaponBtnMaxText = root.Find("weaponAboutMaxLvText");
  Rebirth* p = &r;
  const std::pair<const char*, void (Rebirth::*)()> buttons[] = {
      {"closeButton", &Rebirth::ClickClosebtn},
      {"tipsButton", &Rebirth::ClickShowTipsBtn},
      {"tipsCloseButton", &Rebirth::ClickCloseTipsBtn},
      {"rebirthButton", &Rebirth::ClickRebirthBtn},
      {"weaponAboutButton", &Rebirth::ClickAddSkillLevelAboutWeapon},
      {"coinAboutButton", &Rebirth::ClickAddSkillLevelAboutCoin},
      {"stageAboutButton", &Rebirth::ClickAddSkillLevelAboutStage},
      {"worldBossAboutButton", &Rebirth::ClickAddSkillLevelAboutWorldBoss},
  };
  for (auto [name, action] : buttons)
    platform::OnClick(root.Find(name), [p, action = action] { (p->*action)(); });
}

}  // namespace

void RegisterProgressionTemplates(platform::Scene& scene) {
  scene.RegisterTemplate(templates::kHoldingOn, BindHoldingOn);
  scene.RegisterTemplate(templates::kOffLine, BindOffLine);
  scene.RegisterTemplate(templates::kGoldenWeapon, BindGoldenWeapon);
  scene.RegisterTemplate(templates::kRebirth, BindRebirth);
  RegisterWorldBossTemplates(scene);
}

}  // namespace progression
