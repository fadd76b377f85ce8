// SPDX-License-Identifier: MIT
#include "weapons/weapon.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "game/fight_control.h"
#include "platform/scene/engine.h"
#include "platform/scene/node.h"
#include "platform/scene/node_helpers.h"
#include "platform/scene/scene.h"
#include "ui/language.h"
#include "weapons/weapon_catalogue.h"
#include "weapons/weapon_goals.h"
#include "weapons/weapon_property_view.h"
#include "weapons/weapon_upgrade.h"

// Runs one slot of the weapon list, from locked to open to upgraded. Init must come before Start
// and Update, which use the id and the FightControl it stores. FightControl holds the real level;
// the slot keeps a copy, with the name and cost derived from it, and Update refreshes them when
// the two differ. Taps and the repeats of a hold both buy through BuyOne, while a closed slot
// opens by itself once the stage is reached.
Weapon::Weapon() {
  for (size_t i = 0; i < weaponUnlockStage.size(); ++i) weaponUnlockStage[i] = weapons::kUnlockStage[i];
}

// Defined here because the header only forward-declares Language, and destroying the unique_ptr
// needs the complete type.
Weapon::~Weapon() = default;

void Weapon::Init(FightControl& fc, int32_t id, int32_t lv, WeaponState state) {
  // Only the address is kept, so the FightControl must outlive the slot.
  fightControl = &fc;
  weaponID = id;
  weaponLv = lv;
  weaponState = state;
}

void Weapon::Start() {
  ownedLanguage_ = std::make_unique<Language>(GetEngine().GetDevice().SystemLanguage());
  language = ownedLanguage_.get();
  // Fills weaponName, so it has to run before UpdateWeaponNameText reads it.
  InitUITextLanguage();

  platform::SetPicture(weaponIconObj, weaponIcon.at(static_cast<size_t>(weaponID)));
  if (weaponID == weapons::kWorldBossSlot && weaponIconObj) {
    weaponIconObj->scale = {1.25f, 1.25f};
    weaponIconObj->position.y -= 5;
    platform::SetActive(weaponIconBg, false);
  }
  UpdateWeaponNameText();
  UpdateWeaponState(weaponState);
  UpdateUpgradeCostCoin();
  // Slots open at start are old news; only one that opens while playing wants a look.
  seen = true;
}

void Weapon::InitUITextLanguage() {
  for (size_t i = 0; i < weaponName.size(); ++i) {
    weaponName[i] = language->GetLanguageText(weapons::kListNameKeys[i]);
    weaponUnlockCondition[i] = language->GetLanguageText(weapons::kConditionKeys[i]);
  }
  platform::SetText(weaponLookBtnText, language->GetLanguageText("WeaponLookBtn"));
  platform::SetText(weaponCanUpgradeBtnText, language->GetLanguageText("WeaponUpgradeBtn"));
  platform::SetText(weaponUnlockBtnText, language->GetLanguageText("WeaponUnlockBtn"));
  platform::SetText(weaponUnlockBlackBtnText, language->GetLanguageText("WeaponUnlockBtn"));
}

void Weapon::UpdateWeaponNameText() {
  const std::string& name = weaponName.at(static_cast<size_t>(weaponID));
  platform::SetText(weaponNameText, weaponLv != 0 ? name + "+" + std::to_string(weaponLv) : name);
}

void Weapon::UpdateWeaponState(WeaponState s) {
  weaponState = s;
  platform::SetActive(buttonLookObj, s == WeaponState::Open);
  // Hidden in every state at first; for an open slot the next Update decides between this button
  // and "View" by the coins.
  platform::SetActive(buttonCanUpgadeObj, false);
  platform::SetActive(buttonUnlockObj, s == WeaponState::CloseButCanOpen);
  platform::SetActive(buttonUnlockBlackObj, s == WeaponState::Close);
  platform::SetActive(lockOverlayObj, s != WeaponState::Open);
}

// The cost is cached, so this has to follow every change of weaponLv, or the buttons and the red
// dot compare coins with an old price.
void Weapon::UpdateUpgradeCostCoin() { upgradeCostCoin = weapons::UpgradeCostCoin(weaponID, weaponLv); }

bool Weapon::CanOfferUpgrade() const {
  // Feature slots and maxed weapons never offer "UP".
  return weaponID < fightControl->weaponNumMax &&
         (weaponID == weapons::kShadowBlade || weaponLv < weapons::kLevelLimit);
}

bool Weapon::WantsAttention() const {
  if (weaponState != WeaponState::Open) return false;
  // A slot that has just opened asks for a look even when nothing can be bought.
  if (!seen) return true;
  return CanOfferUpgrade() && fightControl->coinNum >= upgradeCostCoin;
}

void Weapon::Update(float frameTime) {
  FightControl& fc = *fightControl;
  switch (weaponState) {
    case WeaponState::Open: {
      if (isPressingUpgradeBtn) {
        pressingUpgradeTime += frameTime;
        if (pressingUpgradeTime >= weapons::kUpgradeFirstRepeat) {
          // Takes off one interval instead of resetting to zero, so after the longer first wait
          // the next purchase comes kUpgradeRepeatEvery later. At most one level is bought per
          // frame.
          pressingUpgradeTime -= weapons::kUpgradeRepeatEvery;
          BuyOne(false);
        }
      }
      // Upgrades bought in the property view reach the list within a frame.
      if (weaponLv != fc.GetWeaponLv(weaponID)) {
        weaponLv = fc.GetWeaponLv(weaponID);
        UpdateWeaponNameText();
        UpdateUpgradeCostCoin();
      }
      // Read after the level sync above, so the price belongs to the current level.
      const bool affordable = CanOfferUpgrade() && fc.coinNum >= upgradeCostCoin;
      platform::SetActive(buttonLookObj, !affordable);
      platform::SetActive(buttonCanUpgadeObj, affordable);
      // "UP" turning back into "View" ends the hold: there is nothing more to buy with it.
      if (!affordable) isPressingUpgradeBtn = false;
      break;
    }
    case WeaponState::Close:
      // Slot 1 opens as soon as the stage is 50, without a tap.
      if (fc.nowStage >= weaponUnlockStage.at(static_cast<size_t>(weaponID))) {
        UpdateWeaponState(WeaponState::Open);
        ClickCanUnlockButton();
        // Start set this to true, so it is cleared here to light the red dot until the player taps
        // the slot.
        seen = false;
        fc.ShowMsg(language->GetLanguageText("GuideUnlockedTips", weapons::ShortName(*language, weaponID)));
      }
      break;
    case WeaponState::CloseButCanOpen:
      break;
  }
  // Comes after the switch so that the dot reflects a purchase or an unlock of this same frame.
  platform::SetActive(redDotObj, WantsAttention());
}

void Weapon::BuyOne(bool announce) {
  if (!CanOfferUpgrade()) {
    isPressingUpgradeBtn = false;
    return;
  }
  FightControl& fc = *fightControl;
  const int32_t skill = std::clamp(fc.rebirthSkillLvAboutWeapon, 0, 200000000);
  // A refused purchase ends the hold, otherwise it would be tried again at every repeat.
  if (!weapons::BuyWeaponLevel(fc, weaponID, skill, *language, announce)) {
    isPressingUpgradeBtn = false;
    return;
  }
  // Taken over at once, so the name and the next price are right without waiting for Update.
  weaponLv = fc.GetWeaponLv(weaponID);
  UpdateWeaponNameText();
  UpdateUpgradeCostCoin();
}

void Weapon::ClickCanUpgradeButton() {
  seen = true;
  // A tap says so; the repeats of a hold buy quietly, as in the property view.
  BuyOne(!isPressingUpgradeBtn || pressingUpgradeTime < weapons::kUpgradeFirstRepeat);
  // Cleared only after the purchase, because the announce argument above reads the flag.
  isPressingUpgradeBtn = false;
}

void Weapon::StartPressingUpgradeButton() {
  // Starts from zero so that time left from an earlier hold cannot shorten the first wait.
  pressingUpgradeTime = 0;
  isPressingUpgradeBtn = true;
}

void Weapon::EndPressingUpgradeButton() { isPressingUpgradeBtn = false; }

void Weapon::ClickIcon() {
  if (weaponState == WeaponState::Open)
    ClickLookWeaponButton();
  else
    ClickCanNotUnlockButton();
}

// Shared by the unlock button and by Update, so both ways of opening refresh the view and rebuild
// the hero stats.
void Weapon::ClickCanUnlockButton() {
  UpdateWeaponState(WeaponState::Open);
  UpdateWeaponNameText();
  fightControl->UpdateWeaponView(false);
  fightControl->InitHeroProperty();
}

void Weapon::ClickCanNotUnlockButton() {
  fightControl->ShowMsg(weaponUnlockCondition.at(static_cast<size_t>(weaponID)));
}

void Weapon::ClickLookWeaponButton() {
  FightControl& fc = *fightControl;
  // Set before the switch, since the feature slots return from inside it.
  seen = true;
  switch (weaponID) {
    case weapons::kGoldenWeaponSlot:
      fc.OpenGoldenWeaponView();
      return;
    case weapons::kWorldBossSlot:
      fc.OpenWorldBossView();
      return;
    case weapons::kRebirthSlot:
      fc.OpenRebirthView();
      return;
    default:
      break;
  }
  platform::Node* area = GetScene().Find("WeaponPropertyViewArea");
  // Without the area no view opens, though the slot already counts as seen.
  if (!area) return;
  platform::Node& view = GetScene().Instantiate(weaponPropertyViewTemplate, *area, {0, 0});
  if (auto* v = view.GetBehaviour<WeaponPropertyView>()) v->Init(fc, weaponID);
}

void Weapon::DumpFields(nlohmann::json& out) const {
  out["weaponIcon"] = weaponIcon;
  out["weaponName"] = weaponName;
  out["weaponUnlockCondition"] = weaponUnlockCondition;
  out["weaponID"] = weaponID;
  out["weaponLv"] = weaponLv;
  // Dumped as its number: 0 open, 1 can be opened, 2 closed.
  out["weaponState"] = static_cast<int32_t>(weaponState);
  out["weaponUnlockStage"] = weaponUnlockStage;
  out["upgradeCostCoin"] = upgradeCostCoin;
  out["isPressingUpgradeBtn"] = isPressingUpgradeBtn;
  out["seen"] = seen;
}
