// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/scene/behaviour.h"

namespace platform {
class Node;
}
class FightControl;
class Language;

// One slot of the weapon list: icon, name with level, and one of four buttons.
class Weapon final : public platform::Behaviour {
 public:
  enum class WeaponState : int32_t { Open = 0, CloseButCanOpen = 1, Close = 2 };

  const char* TypeName() const override { return "Weapon"; }

  std::array<std::string, 9> weaponIcon;  // picture names by slot id
  platform::Node* weaponIconBg = nullptr;
  platform::Node* weaponIconObj = nullptr;
  platform::Node* weaponNameText = nullptr;
  platform::Node* buttonLookObj = nullptr;
  platform::Node* buttonCanUpgadeObj = nullptr;
  platform::Node* buttonUnlockObj = nullptr;
  platform::Node* buttonUnlockBlackObj = nullptr;
  platform::Node* lockOverlayObj = nullptr;  // the padlock over a closed slot
  // The views a slot opens, by template name.
  std::string weaponPropertyViewTemplate, goldenWeaponViewTemplate, worldBossViewTemplate, rebirthViewTemplate;
  Language* language = nullptr;
  std::array<std::string, 9> weaponName;
  std::array<std::string, 9> weaponUnlockCondition;
  platform::Node* weaponLookBtnText = nullptr;
  platform::Node* weaponCanUpgradeBtnText = nullptr;
  platform::Node* weaponUnlockBtnText = nullptr;
  platform::Node* weaponUnlockBlackBtnText = nullptr;
  FightControl* fightControl = nullptr;
  int32_t weaponID = 0;
  int32_t weaponLv = 0;
  WeaponState weaponState = WeaponState::Close;
  std::array<int32_t, 9> weaponUnlockStage{};
  int64_t upgradeCostCoin = 0;
  // "UP" buys here as "Upgrade" does in the property view, and a hold keeps buying.
  platform::Node* redDotObj = nullptr;  // something to buy or a slot newly open
  bool isPressingUpgradeBtn = false;
  float pressingUpgradeTime = 0;
  bool seen = false;  // the player has opened this slot since it unlocked

  Weapon();
  ~Weapon() override;
  void Init(FightControl& fightControl, int32_t weaponID, int32_t weaponLv, WeaponState weaponState);
  void InitUITextLanguage();
  void UpdateWeaponNameText();
  void UpdateWeaponState(WeaponState s);
  void UpdateUpgradeCostCoin();
  void ClickLookWeaponButton();
  void ClickCanUnlockButton();
  void ClickCanNotUnlockButton();
  void ClickCanUpgradeButton();
  void StartPressingUpgradeButton();
  void EndPressingUpgradeButton();
  // A tap on the card (its icon or name): opens the slot as "View" does, or says why it is locked.
  void ClickIcon();
  // What the slot's red dot says: a level that can be bought now, or a slot opened and not yet looked at.
  bool WantsAttention() const;

  void Start() override;
  void Update(float frameTime) override;
  void DumpFields(nlohmann::json& out) const override;

 private:
  bool CanOfferUpgrade() const;
  void BuyOne(bool announce);
  std::unique_ptr<Language> ownedLanguage_;
};
