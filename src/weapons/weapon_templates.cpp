#include "weapons/weapon_templates.h"

#include <functional>
#include <string>

#include "platform/scene/node.h"
#include "platform/scene/node_helpers.h"
#include "platform/scene/scene.h"
#include "screen/art/art.h"
#include "screen/weapon_looks.h"
#include "weapons/weapon.h"
#include "weapons/weapon_property_lock.h"
#include "weapons/weapon_property_view.h"

namespace weapons {

namespace {

using platform::Node;

void BindWeapon(Node& root) {
  screen::LookWeapon(root);
  Weapon& w = root.AddBehaviour<Weapon>();
  for (size_t i = 0; i < w.weaponIcon.size(); ++i) w.weaponIcon[i] = art::kWeaponIcons[i];
  w.weaponIconBg = root.Find("weaponIconBg");
  w.weaponIconObj = root.Find("weaponIconObj");
  w.weaponNameText = root.Find("weaponNameText");
  w.lockOverlayObj = root.Find("lockOverlayObj");
  w.buttonLookObj = root.Find("buttonLookObj");
  w.buttonCanUpgadeObj = root.Find("buttonCanUpgadeObj");
  w.buttonUnlockObj = root.Find("buttonUnlockObj");
  w.buttonUnlockBlackObj = root.Find("buttonUnlockBlackObj");
  w.weaponLookBtnText = root.Find("weaponLookBtnText");
  w.weaponCanUpgradeBtnText = root.Find("weaponCanUpgradeBtnText");
  w.weaponUnlockBtnText = root.Find("weaponUnlockBtnText");
  w.weaponUnlockBlackBtnText = root.Find("weaponUnlockBlackBtnText");
  w.weaponPropertyViewTemplate = templates::kWeaponPropertyView;
  Weapon* p = &w;
  platform::OnClick(w.buttonLookObj, [p] { p->ClickLookWeaponButton(); });
  // "UP" opens the property view too: that is where the upgrade is bought.
  platform::OnClick(w.buttonCanUpgadeObj, [p] { p->ClickLookWeaponButton(); });
  platform::OnClick(w.buttonUnlockObj, [p] { p->ClickCanUnlockButton(); });
  platform::OnClick(w.buttonUnlockBlackObj, [p] { p->ClickCanNotUnlockButton(); });
}

void BindPropertyView(Node& root) {
  screen::LookWeaponPropertyView(root);
  WeaponPropertyView& v = root.AddBehaviour<WeaponPropertyView>();
  for (size_t i = 0; i < v.weaponIcon.size(); ++i) v.weaponIcon[i] = art::kWeaponIcons[i];
  v.weaponIconObj = root.Find("weaponIconObj");
  v.weaponNameText = root.Find("weaponNameText");
  v.weaponDesText = root.Find("weaponDesText");
  v.weaponNormalPropertyText = root.Find("weaponNormalPropertyText");
  for (size_t k = 0; k < 10; ++k) {
    v.weaponRandomPropertyText[k] = root.Find("weaponRandomPropertyText" + std::to_string(k));
    v.newRandomPropertyText[k] = root.Find("newRandomPropertyText" + std::to_string(k));
  }
  v.upgradeButton = root.Find("upgradeButton");
  v.upgradeMaxLvButton = root.Find("upgradeMaxLvButton");
  v.upgradeCostCoinText = root.Find("upgradeCostCoinText");
  v.randomAllCostDiamondText = root.Find("randomAllCostDiamondText");
  v.randomOneCostDiamondText = root.Find("randomOneCostDiamondText");
  v.upgradeButtonArea = root.Find("upgradeButtonArea");
  v.randomButtonArea = root.Find("randomButtonArea");
  v.closeButton = root.Find("closeButton");
  v.lockArea = root.Find("lockArea");
  v.lockTemplate = templates::kWeaponPropertyLock;
  v.propertyNormalTitleText = root.Find("propertyNormalTitleText");
  v.propertyRandTitleText = root.Find("propertyRandTitleText");
  v.propertyTipsText = root.Find("propertyTipsText");
  v.propertyUpgradeBtnText = root.Find("propertyUpgradeBtnText");
  v.propertyRandAllBtnText = root.Find("propertyRandAllBtnText");
  v.propertyRandOneBtnText = root.Find("propertyRandOneBtnText");
  v.propertyUpgradeMaxBtnText = root.Find("propertyUpgradeMaxBtnText");
  v.propertyNotSaveBtnText = root.Find("propertyNotSaveBtnText");
  v.propertyLookOldBtnText = root.Find("propertyLookOldBtnText");
  v.propertySaveBtnText = root.Find("propertySaveBtnText");

  WeaponPropertyView* p = &v;
  if (v.upgradeButton && v.upgradeButton->button) {
    // A press starts the hold, a release ends it, and the click (after its release) buys once.
    auto& b = *v.upgradeButton->button;
    b.onPress = [p] { p->StartPressingUpgradeButton(); };
    b.onRelease = [p] { p->EndPressingUpgradeButton(); };
    b.onClick = [p] { p->ClickUpgradeButton(); };
  }
  platform::OnClick(v.upgradeMaxLvButton, [p] { p->ClickUpgradeMaxLvButton(); });
  platform::OnClick(root.Find("randomAllButton"), [p] { p->ClickRandomPropertyButton(true); });
  platform::OnClick(root.Find("randomOneButton"), [p] { p->ClickRandomPropertyButton(false); });
  platform::OnClick(root.Find("saveNewPropertyButton"), [p] { p->ClickSaveNewPropertyButton(); });
  platform::OnClick(root.Find("notSaveNewPropertyButton"), [p] { p->ClickNotSaveNewPropertyButton(); });
  if (Node* look = root.Find("lookOldPropertyButton"); look && look->button) {
    look->button->onPress = [p] { p->TouchShowOldProperty(true); };
    look->button->onRelease = [p] { p->TouchShowOldProperty(false); };
  }
  platform::OnClick(v.closeButton, [p] { p->ClickCloseButton(); });
}

void BindLock(Node& root) {
  screen::LookWeaponPropertyLock(root);
  WeaponPropertyLock& l = root.AddBehaviour<WeaponPropertyLock>();
  l.spriteObj = &root;
  l.lockSprite = {art::kLockOpen, art::kLockClosed};
  WeaponPropertyLock* p = &l;
  platform::OnClick(&root, [p] { p->ClickLockBtn(); });
}

}  // namespace

void RegisterWeaponTemplates(platform::Scene& scene) {
  scene.RegisterTemplate(templates::kWeapon, BindWeapon);
  scene.RegisterTemplate(templates::kWeaponPropertyView, BindPropertyView);
  scene.RegisterTemplate(templates::kWeaponPropertyLock, BindLock);
}

}  // namespace weapons
