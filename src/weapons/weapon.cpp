#include "weapons/weapon.h"

#include <nlohmann/json.hpp>

#include "game/fight_control.h"
#include "platform/scene/engine.h"
#include "platform/scene/node.h"
#include "platform/scene/node_helpers.h"
#include "platform/scene/scene.h"
#include "ui/language.h"
#include "weapons/weapon_catalogue.h"
#include "weapons/weapon_property_view.h"

Weapon::Weapon() {
  for (size_t i = 0; i < weaponUnlockStage.size(); ++i) weaponUnlockStage[i] = weapons::kUnlockStage[i];
}

Weapon::~Weapon() = default;

void Weapon::Init(FightControl& fc, int32_t id, int32_t lv, WeaponState state) {
  fightControl = &fc;
  weaponID = id;
  weaponLv = lv;
  weaponState = state;
}

void Weapon::Start() {
  ownedLanguage_ = std::make_unique<Language>(GetEngine().GetDevice().SystemLanguage());
  language = ownedLanguage_.get();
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
  platform::SetActive(buttonCanUpgadeObj, false);
  platform::SetActive(buttonUnlockObj, s == WeaponState::CloseButCanOpen);
  platform::SetActive(buttonUnlockBlackObj, s == WeaponState::Close);
  platform::SetActive(lockOverlayObj, s != WeaponState::Open);
}

void Weapon::UpdateUpgradeCostCoin() { upgradeCostCoin = weapons::UpgradeCostCoin(weaponID, weaponLv); }

void Weapon::Update(float) {
  FightControl& fc = *fightControl;
  switch (weaponState) {
    case WeaponState::Open: {
      if (weaponID >= fc.weaponNumMax || (weaponID != weapons::kShadowBlade && weaponLv == weapons::kLevelLimit)) {
        // Feature slots and maxed weapons never offer "UP".
        platform::SetActive(buttonLookObj, true);
        platform::SetActive(buttonCanUpgadeObj, false);
        return;
      }
      const bool affordable = fc.coinNum >= upgradeCostCoin;
      platform::SetActive(buttonLookObj, !affordable);
      platform::SetActive(buttonCanUpgadeObj, affordable);
      // Upgrades bought in the property view reach the list within a frame.
      if (weaponLv != fc.GetWeaponLv(weaponID)) {
        weaponLv = fc.GetWeaponLv(weaponID);
        UpdateWeaponNameText();
        UpdateUpgradeCostCoin();
      }
      break;
    }
    case WeaponState::Close:
      if (fc.nowStage >= weaponUnlockStage.at(static_cast<size_t>(weaponID))) {
        UpdateWeaponState(WeaponState::Open);
        ClickCanUnlockButton();
      }
      break;
    case WeaponState::CloseButCanOpen:
      break;
  }
}

void Weapon::ClickCanUnlockButton() {
  UpdateWeaponState(WeaponState::Open);
  UpdateWeaponNameText();
  fightControl->UpdateWeaponView(false);
  fightControl->InitHeroProperty();
}

void Weapon::ClickCanNotUnlockButton() { fightControl->ShowMsg(weaponUnlockCondition.at(static_cast<size_t>(weaponID))); }

void Weapon::ClickLookWeaponButton() {
  FightControl& fc = *fightControl;
  switch (weaponID) {
    case weapons::kGoldenWeaponSlot: fc.OpenGoldenWeaponView(); return;
    case weapons::kWorldBossSlot: fc.OpenWorldBossView(); return;
    case weapons::kRebirthSlot: fc.OpenRebirthView(); return;
    default: break;
  }
  platform::Node* area = GetScene().Find("WeaponPropertyViewArea");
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
  out["weaponState"] = static_cast<int32_t>(weaponState);
  out["weaponUnlockStage"] = weaponUnlockStage;
  out["upgradeCostCoin"] = upgradeCostCoin;
}
