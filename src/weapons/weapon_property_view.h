// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/scene/behaviour.h"

namespace platform {
// Declares the weapon panel, whose upgrade methods and property methods live in two separate
// sources but share the fields below. The node pointers, icon names and lock template are filled
// when the template is bound, the weapon's data by Init, and the language, texts and locks by
// Start. The panel works on its own copies of level and properties, so each change goes through
// FightControl and is then mirrored here.
class Node;
}
class FightControl;
class Language;
class WeaponPropertyLock;

// The panel of one weapon over the battle screen: level and upgrade with coins (hold to repeat),
// the random property lines with their locks, and rerolls for diamonds that wait to be kept.
class WeaponPropertyView final : public platform::Behaviour {
 public:
  const char* TypeName() const override { return "WeaponPropertyView"; }

  std::array<std::string, 6> weaponIcon;  // picture names by weapon id
  platform::Node* weaponIconObj = nullptr;
  platform::Node* weaponNameText = nullptr;
  platform::Node* weaponDesText = nullptr;
  platform::Node* weaponNormalPropertyText = nullptr;
  // Entry k shows characters 3k to 3k + 2 of the property string, and lock k belongs to it.
  std::array<platform::Node*, 10> weaponRandomPropertyText{};
  platform::Node* upgradeButton = nullptr;
  platform::Node* upgradeMaxLvButton = nullptr;
  platform::Node* upgradeCostCoinText = nullptr;
  platform::Node* randomAllCostDiamondText = nullptr;
  platform::Node* randomOneCostDiamondText = nullptr;
  // Takes the place of the list above while a reroll waits; ShowList keeps just one of the two
  // active.
  std::array<platform::Node*, 10> newRandomPropertyText{};
  platform::Node* upgradeButtonArea = nullptr;
  platform::Node* randomButtonArea = nullptr;
  platform::Node* closeButton = nullptr;
  platform::Node* lockArea = nullptr;
  std::string lockTemplate;
  // Points at ownedLanguage_ and is null until Start.
  Language* language = nullptr;
  std::array<std::string, 6> weaponName, weaponDes, weaponNormalProperty;
  platform::Node* propertyNormalTitleText = nullptr;
  platform::Node* propertyRandTitleText = nullptr;
  platform::Node* propertyTipsText = nullptr;
  platform::Node* propertyUpgradeBtnText = nullptr;
  platform::Node* propertyRandAllBtnText = nullptr;
  platform::Node* propertyRandOneBtnText = nullptr;
  platform::Node* propertyUpgradeMaxBtnText = nullptr;
  platform::Node* propertyNotSaveBtnText = nullptr;
  platform::Node* propertyLookOldBtnText = nullptr;
  platform::Node* propertySaveBtnText = nullptr;
  FightControl* fightControl = nullptr;
  int32_t weaponID = 0;
  int32_t weaponLv = 0;
  std::string weaponProperty;
  // The reroll already paid for; it reaches weaponProperty and the store only when saved.
  std::string newWeaponProperty;
  int64_t upgradeCostCoin = 0;
  int32_t randomAllPropertyCostDiamond = 0;
  // Depends on the level and on lockNum, so it is worked out again whenever a lock changes.
  int32_t randomOnePropertyCostDiamond = 0;
  bool isPressingUpgradeBtn = false;
  float pressingUpgradeTime = 0;
  // Cleared when the level limit is reached, which stops the hold repeat.
  bool canUpgrade = true;
  // Character k is '1' when line k is locked.
  std::string lockString = "0000000000";
  // An entry stays null when its lock could not be made, so each use checks it.
  std::array<WeaponPropertyLock*, 10> lockObj{};
  // Must equal the number of '1' characters in lockString; both change together in UpdateLockArea.
  int32_t lockNum = 0;
  // Read from the store once, at the end of Start, and passed on to every new roll.
  int32_t rebirthSkillLvAboutWeapon = 0;

  WeaponPropertyView();
  ~WeaponPropertyView() override;
  void Init(FightControl& fightControl, int32_t weaponID);

  // Upgrade side.
  void InitUITextLanguage();
  void ClickUpgradeButton();
  void StartPressingUpgradeButton();
  void EndPressingUpgradeButton();
  void ClickUpgradeMaxLvButton();
  void ClickCloseButton();
  void UpdateUpgradeButton();
  void UpdateWeaponNameText();
  void UpdateWeaponNormalProperty();
  void UpdateUpgradeCostCoin();

  // Property side.
  std::string CreateAProperty(int32_t weaponID);
  std::string CreateNewRandomProperty(int32_t weaponID, int32_t newPropertyNum, bool isAll);
  void UpdateRandomPropertyCostDiamond();
  void ClickRandomPropertyButton(bool isAll);
  void ClickSaveNewPropertyButton();
  void ClickNotSaveNewPropertyButton();
  void TouchShowOldProperty(bool isTouchDown);
  void UpdateWeaponRandomProperty(bool isNewPropertyText, const std::string& weaponProperty);
  void UpdateLockArea(bool isJustOpen, bool isChanged, int32_t changeLockID, int32_t changeValue);

  void Start() override;
  void Update(float frameTime) override;
  void DumpFields(nlohmann::json& out) const override;

 private:
  void ShowList(bool current);
  std::string LockKey() const;
  // Looked up by name in Start, as the template binds no field to them.
  platform::Node* randomAllButton_ = nullptr;
  platform::Node* randomOneButton_ = nullptr;
  std::unique_ptr<Language> ownedLanguage_;
};
