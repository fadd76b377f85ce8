// SPDX-License-Identifier: MIT
#include "weapons/weapon_property_view.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "game/fight_control.h"
#include "platform/scene/engine.h"
#include "platform/scene/node.h"
#include "platform/scene/node_helpers.h"
#include "platform/base/readable_float.h"
#include "platform/scene/scene.h"
#include "platform/store/store.h"
#include "ui/language.h"
#include "ui/price_look.h"
#include "weapons/property_effects.h"
#include "weapons/weapon_catalogue.h"
#include "weapons/weapon_upgrade.h"

// Runs the upgrade half of the weapon panel and redraws it after each change. Init copies the
// weapon's level and property string from FightControl, and Start then fills the texts, so Init
// has to come first. A tap and the hold timer in Update both buy through ClickUpgradeButton, which
// copies the new level back and refreshes what depends on it. Update also dims the buttons each
// frame, because coins and diamonds can change without a call to this panel.
WeaponPropertyView::WeaponPropertyView() = default;
// Defined here because the unique_ptr to Language needs the complete type to destroy it, and the
// header only declares that class.
WeaponPropertyView::~WeaponPropertyView() = default;

void WeaponPropertyView::Init(FightControl& fc, int32_t id) {
  fightControl = &fc;
  weaponID = id;
  weaponLv = fc.GetWeaponLv(id);
  weaponProperty = fc.GetWeaponProperty(id);
}

// The order matters: the language must exist before any text is set, InitUITextLanguage fills the
// name and description tables that the next calls read, and UpdateLockArea builds the locks and
// counts them before it prices the rerolls.
void WeaponPropertyView::Start() {
  ownedLanguage_ = std::make_unique<Language>(GetEngine().GetDevice().SystemLanguage());
  language = ownedLanguage_.get();
  InitUITextLanguage();
  randomAllButton_ = GetNode().Find("randomAllButton");
  randomOneButton_ = GetNode().Find("randomOneButton");
  // The tables hold six entries and at() throws beyond them, so this panel can only open for ids 0
  // to 5, not for the other slots of the list.
  const size_t id = static_cast<size_t>(weaponID);
  platform::SetPicture(weaponIconObj, weaponIcon.at(id));
  platform::SetText(weaponDesText, weaponDes.at(id));
  UpdateWeaponNameText();
  UpdateWeaponNormalProperty();
  UpdateWeaponRandomProperty(false, weaponProperty);
  UpdateUpgradeCostCoin();
  UpdateLockArea(true, false, 0, 0);
  UpdateUpgradeButton();
  rebirthSkillLvAboutWeapon =
      std::clamp(fightControl->Store().GetInt(RebirthState::kRebirthSkillLvAboutWeapon, 0), 0, 200000000);
}

void WeaponPropertyView::InitUITextLanguage() {
  const Language& l = *language;
  platform::SetText(propertyNormalTitleText, l.GetLanguageText("PropertyNormalTitle"));
  platform::SetText(propertyRandTitleText, l.GetLanguageText("PropertyRandTitle"));
  platform::SetText(propertyTipsText, l.GetLanguageText("PropertyTips"));
  platform::SetText(propertyUpgradeBtnText, l.GetLanguageText("PropertyUpgradeBtn"));
  platform::SetText(propertyRandAllBtnText, l.GetLanguageText("PropertyRandAllBtn"));
  platform::SetText(propertyRandOneBtnText, l.GetLanguageText("PropertyRandOneBtn"));
  platform::SetText(propertyUpgradeMaxBtnText, l.GetLanguageText("PropertyUpgradeMaxBtn"));
  platform::SetText(propertyNotSaveBtnText, l.GetLanguageText("PropertyNotSaveBtn"));
  platform::SetText(propertyLookOldBtnText, l.GetLanguageText("PropertyLookOldBtn"));
  platform::SetText(propertySaveBtnText, l.GetLanguageText("PropertySaveBtn"));
  // The text keys count from 1 while ids count from 0: weapon 0 takes "WeaponName1".
  for (size_t i = 0; i < 6; ++i) {
    const std::string n = std::to_string(i + 1);
    weaponName[i] = l.GetLanguageText("WeaponName" + n);
    weaponDes[i] = l.GetLanguageText("WeaponDes" + n);
    weaponNormalProperty[i] = l.GetLanguageText("WeaponSkill" + n);
  }
}

// Level 0 shows the bare name; level 12 adds "+12".
void WeaponPropertyView::UpdateWeaponNameText() {
  const std::string& name = weaponName.at(static_cast<size_t>(weaponID));
  platform::SetText(weaponNameText, weaponLv != 0 ? name + "+" + std::to_string(weaponLv) : name);
}

void WeaponPropertyView::UpdateWeaponNormalProperty() {
  const int64_t atk = weapons::WeaponBaseAtk(weaponID, weaponLv);
  platform::SetText(weaponNormalPropertyText, language->GetLanguageText("PropertyNormalAtk", std::to_string(atk)) +
                                                  "\n" + weaponNormalProperty.at(static_cast<size_t>(weaponID)));
}

// The price is kept in upgradeCostCoin because Update compares it with the coins each frame, so
// this must run again after every level change. For weapon 1, going from level 4 to 5 moves it
// from 3025 to 3136.
void WeaponPropertyView::UpdateUpgradeCostCoin() {
  upgradeCostCoin = weapons::UpgradeCostCoin(weaponID, weaponLv);
  platform::SetText(upgradeCostCoinText, fightControl->ChangeLongNumToStringK(static_cast<double>(upgradeCostCoin)));
}

void WeaponPropertyView::UpdateUpgradeButton() {
  // The Shadow Blade has no level limit here, so it keeps its upgrade button at any level.
  if (weaponLv != weapons::kLevelLimit || weaponID == weapons::kShadowBlade) {
    platform::SetActive(upgradeButton, true);
    platform::SetActive(upgradeMaxLvButton, false);
    return;
  }
  platform::SetActive(upgradeButton, false);
  platform::SetActive(upgradeMaxLvButton, true);
  // The limit ends any hold at once.
  canUpgrade = false;
  isPressingUpgradeBtn = false;
}

void WeaponPropertyView::ClickUpgradeMaxLvButton() {
  fightControl->ShowMsg(language->GetLanguageText("WeaponUpgradeMaxLvTips"));
}

void WeaponPropertyView::ClickUpgradeButton() {
  FightControl& fc = *fightControl;
  // Only taps say so; the hold repeat upgrades quietly.
  const bool announce = !isPressingUpgradeBtn || !canUpgrade;
  // A failed purchase changes no level, so nothing needs redrawing.
  if (!weapons::BuyWeaponLevel(fc, weaponID, rebirthSkillLvAboutWeapon, *language, announce)) return;
  weaponLv = fc.GetWeaponLv(weaponID);
  UpdateUpgradeButton();
  UpdateWeaponNameText();
  UpdateWeaponNormalProperty();
  UpdateUpgradeCostCoin();
  // Some levels bring a new property line. Comparing the strings finds it without repeating that
  // rule here, and the lock call then shows the lock of the new line and prices the rerolls again.
  if (weaponProperty != fc.GetWeaponProperty(weaponID)) {
    weaponProperty = fc.GetWeaponProperty(weaponID);
    UpdateWeaponRandomProperty(false, weaponProperty);
    UpdateLockArea(false, false, 0, 0);
  }
}

// The timer restarts at each press, so every hold waits the full first delay.
void WeaponPropertyView::StartPressingUpgradeButton() {
  pressingUpgradeTime = 0;
  isPressingUpgradeBtn = true;
}

// The click comes after the release, so it finds the flag cleared and is announced as a tap.
void WeaponPropertyView::EndPressingUpgradeButton() { isPressingUpgradeBtn = false; }

// This button is hidden while a paid reroll waits for an answer, since destroying the panel would
// lose newWeaponProperty.
void WeaponPropertyView::ClickCloseButton() { GetScene().Destroy(GetNode()); }

void WeaponPropertyView::Update(float frameTime) {
  if (isPressingUpgradeBtn && canUpgrade) {
    pressingUpgradeTime += frameTime;
    if (pressingUpgradeTime >= weapons::kUpgradeFirstRepeat) {
      // Taking off one step instead of clearing the timer makes later repeats come faster than the
      // first. If the first delay were 0.5 and the step 0.1, a purchase at 0.5 would leave 0.4,
      // and the next would come 0.1 later. At most one level is bought a frame.
      pressingUpgradeTime -= weapons::kUpgradeRepeatEvery;
      ClickUpgradeButton();
    }
  }
  const FightControl& fc = *fightControl;
  PriceLook::Show(upgradeButton, upgradeCostCoinText, fc.coinNum >= upgradeCostCoin);
  // A lock forbids "Reroll all", and all lines locked forbid a single reroll: dimmed as a price
  // that cannot be paid, whatever the diamonds.
  const bool rerollable = weaponLv >= 5;
  PriceLook::Show(randomAllButton_, randomAllCostDiamondText,
                  rerollable && lockNum == 0 && fc.diamondNum >= randomAllPropertyCostDiamond);
  PriceLook::Show(
      randomOneButton_, randomOneCostDiamondText,
      rerollable && lockNum < weapons::PropertyLineCount(weaponLv) && fc.diamondNum >= randomOnePropertyCostDiamond);
}

void WeaponPropertyView::DumpFields(nlohmann::json& out) const {
  out["weaponIcon"] = weaponIcon;
  out["weaponName"] = weaponName;
  out["weaponDes"] = weaponDes;
  out["weaponNormalProperty"] = weaponNormalProperty;
  out["weaponID"] = weaponID;
  out["weaponLv"] = weaponLv;
  out["weaponProperty"] = weaponProperty;
  out["newWeaponProperty"] = newWeaponProperty;
  out["upgradeCostCoin"] = upgradeCostCoin;
  out["randomAllPropertyCostDiamond"] = randomAllPropertyCostDiamond;
  out["randomOnePropertyCostDiamond"] = randomOnePropertyCostDiamond;
  out["isPressingUpgradeBtn"] = isPressingUpgradeBtn;
  out["pressingUpgradeTime"] = platform::ReadableFloat(pressingUpgradeTime);
  out["canUpgrade"] = canUpgrade;
  out["lockString"] = lockString;
  out["lockNum"] = lockNum;
  out["rebirthSkillLvAboutWeapon"] = rebirthSkillLvAboutWeapon;
}
