// SPDX-License-Identifier: MIT
#include "weapons/weapon_templates.h"

#include <string>

#include "platform/scene/binding.h"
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

// Turns bare nodes into the list item, the weapon panel and the lock button. Each bind function
// first applies the look, then adds the behaviour, fills its fields with pieces found by name, and
// routes clicks and presses to its methods. RegisterWeaponTemplates ties these functions to the
// template names that the rest of the code instantiates. The handlers hold a plain pointer to the
// behaviour on the same root, so they must not be called after it is gone.
void BindWeapon(Node& root) {
  screen::LookWeapon(root);
  Weapon& w = root.AddBehaviour<Weapon>();
  // art::kWeaponIcons needs at least as many entries as this array, in weapon id order.
  for (size_t i = 0; i < w.weaponIcon.size(); ++i) w.weaponIcon[i] = art::kWeaponIcons[i];
  platform::NodeBinder b(root);
  // Each string has to match the name of a piece in the look letter for letter, so a rename must
  // be made in both places.
  b.Fields(w, {{"weaponIconBg", &Weapon::weaponIconBg},
               {"weaponIconObj", &Weapon::weaponIconObj},
               {"weaponNameText", &Weapon::weaponNameText},
               {"lockOverlayObj", &Weapon::lockOverlayObj},
               {"redDotObj", &Weapon::redDotObj},
               {"buttonLookObj", &Weapon::buttonLookObj},
               {"buttonCanUpgadeObj", &Weapon::buttonCanUpgadeObj},
               {"buttonUnlockObj", &Weapon::buttonUnlockObj},
               {"buttonUnlockBlackObj", &Weapon::buttonUnlockBlackObj},
               {"weaponLookBtnText", &Weapon::weaponLookBtnText},
               {"weaponCanUpgradeBtnText", &Weapon::weaponCanUpgradeBtnText},
               {"weaponUnlockBtnText", &Weapon::weaponUnlockBtnText},
               {"weaponUnlockBlackBtnText", &Weapon::weaponUnlockBlackBtnText}});
  // Only the name is kept here; the panel itself is a separate template.
  w.weaponPropertyViewTemplate = templates::kWeaponPropertyView;
  Weapon* p = &w;
  b.OnClick("buttonLookObj", [p] { p->ClickLookWeaponButton(); });
  // "UP" buys a level on the spot, and a hold keeps buying as the property view's button does.
  if (platform::Button* up = b.FindButton("buttonCanUpgadeObj")) {
    up->onPress = [p] { p->StartPressingUpgradeButton(); };
    up->onRelease = [p] { p->EndPressingUpgradeButton(); };
    up->onClick = [p] { p->ClickCanUpgradeButton(); };
  }
  // Set on the root, so it answers a click on the item itself and not on one named piece.
  platform::OnClick(&root, [p] { p->ClickIcon(); });
  b.OnClick("buttonUnlockObj", [p] { p->ClickCanUnlockButton(); });
  b.OnClick("buttonUnlockBlackObj", [p] { p->ClickCanNotUnlockButton(); });
}

void BindPropertyView(Node& root) {
  // The look comes first because the binder searches its pieces by name.
  screen::LookWeaponPropertyView(root);
  WeaponPropertyView& v = root.AddBehaviour<WeaponPropertyView>();
  for (size_t i = 0; i < v.weaponIcon.size(); ++i) v.weaponIcon[i] = art::kWeaponIcons[i];
  platform::NodeBinder b(root);
  using V = WeaponPropertyView;
  b.Fields(v, {{"weaponIconObj", &V::weaponIconObj},
               {"weaponNameText", &V::weaponNameText},
               {"weaponDesText", &V::weaponDesText},
               {"weaponNormalPropertyText", &V::weaponNormalPropertyText},
               {"upgradeButton", &V::upgradeButton},
               {"upgradeMaxLvButton", &V::upgradeMaxLvButton},
               {"upgradeCostCoinText", &V::upgradeCostCoinText},
               {"randomAllCostDiamondText", &V::randomAllCostDiamondText},
               {"randomOneCostDiamondText", &V::randomOneCostDiamondText},
               {"upgradeButtonArea", &V::upgradeButtonArea},
               {"randomButtonArea", &V::randomButtonArea},
               {"closeButton", &V::closeButton},
               {"lockArea", &V::lockArea},
               {"propertyNormalTitleText", &V::propertyNormalTitleText},
               {"propertyRandTitleText", &V::propertyRandTitleText},
               {"propertyTipsText", &V::propertyTipsText},
               {"propertyUpgradeBtnText", &V::propertyUpgradeBtnText},
               {"propertyRandAllBtnText", &V::propertyRandAllBtnText},
               {"propertyRandOneBtnText", &V::propertyRandOneBtnText},
               {"propertyUpgradeMaxBtnText", &V::propertyUpgradeMaxBtnText},
               {"propertyNotSaveBtnText", &V::propertyNotSaveBtnText},
               {"propertyLookOldBtnText", &V::propertyLookOldBtnText},
               {"propertySaveBtnText", &V::propertySaveBtnText}});
  // The two text lists are numbered from 0 to 9, so "newRandomPropertyText3" goes to entry 3. That
  // index is also the property line and the lock it stands for, so the numbering in the look must
  // follow the lines on screen.
  for (size_t k = 0; k < 10; ++k) {
    v.weaponRandomPropertyText[k] = b.Find("weaponRandomPropertyText" + std::to_string(k));
    v.newRandomPropertyText[k] = b.Find("newRandomPropertyText" + std::to_string(k));
  }
  // Must be set before the view's Start, which instantiates ten locks from this name.
  v.lockTemplate = templates::kWeaponPropertyLock;

  WeaponPropertyView* p = &v;
  if (platform::Button* up = b.FindButton("upgradeButton")) {
    // A press starts the hold, a release ends it, and the click (after its release) buys once.
    up->onPress = [p] { p->StartPressingUpgradeButton(); };
    // Ending the hold here, before the click, is what lets ClickUpgradeButton tell a tap from a
    // repeat.
    up->onRelease = [p] { p->EndPressingUpgradeButton(); };
    up->onClick = [p] { p->ClickUpgradeButton(); };
  }
  b.OnClick("upgradeMaxLvButton", [p] { p->ClickUpgradeMaxLvButton(); });
  // True rerolls every line and is refused while any lock is closed; false, on the next button,
  // respects the locks.
  b.OnClick("randomAllButton", [p] { p->ClickRandomPropertyButton(true); });
  b.OnClick("randomOneButton", [p] { p->ClickRandomPropertyButton(false); });
  b.OnClick("saveNewPropertyButton", [p] { p->ClickSaveNewPropertyButton(); });
  b.OnClick("notSaveNewPropertyButton", [p] { p->ClickNotSaveNewPropertyButton(); });
  // Needs press and release instead of a click, because the current lines show only while the
  // button is held.
  if (platform::Button* look = b.FindButton("lookOldPropertyButton")) {
    look->onPress = [p] { p->TouchShowOldProperty(true); };
    look->onRelease = [p] { p->TouchShowOldProperty(false); };
  }
  b.OnClick("closeButton", [p] { p->ClickCloseButton(); });
}

void BindLock(Node& root) {
  screen::LookWeaponPropertyLock(root);
  WeaponPropertyLock& l = root.AddBehaviour<WeaponPropertyLock>();
  // The root is both the picture and the button, so no piece has to be found by name.
  l.spriteObj = &root;
  // The order is fixed: UpdateLockSprite takes entry 0 for an open lock and entry 1 for a closed
  // one.
  l.lockSprite = {art::kLockOpen, art::kLockClosed};
  WeaponPropertyLock* p = &l;
  platform::OnClick(&root, [p] { p->ClickLockBtn(); });
}

}  // namespace

// Has to run before the scene instantiates any of these names: UpdateWeaponView asks for the list
// item, and the panel asks for its locks when it starts.
void RegisterWeaponTemplates(platform::Scene& scene) {
  scene.RegisterTemplate(templates::kWeapon, BindWeapon);
  scene.RegisterTemplate(templates::kWeaponPropertyView, BindPropertyView);
  scene.RegisterTemplate(templates::kWeaponPropertyLock, BindLock);
}

}  // namespace weapons
