// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/scene/behaviour.h"

namespace platform {
class Node;
}
class FightControl;
class Language;

namespace progression {
// The four skills a rebirth point buys, in the order of their buttons.
enum class RebirthSkill { Weapon, Coin, Stage, WorldBoss };
// Price in rebirth points of the next level of each skill at level `lv`.
int32_t RebirthWeaponSkillCost(int32_t lv);
int32_t RebirthCoinSkillCost(int32_t lv);
int32_t RebirthStageSkillCost(int32_t lv);
int32_t RebirthWorldBossSkillCost(int32_t lv);
// The premium grade the weapon skill works on at `lv`: "SS", "SSS", then "4S" .. "8S".
std::string RebirthWeaponGradeName(int32_t lv);
}  // namespace progression

// The prestige reset: back to stage 350 for rebirth points that buy four permanent skills.
class Rebirth final : public platform::Behaviour {
 public:
  const char* TypeName() const override { return "Rebirth"; }

  platform::Node* tipsObj = nullptr;
  platform::Node* conditionText = nullptr;
  platform::Node* rewardNumText = nullptr;
  platform::Node* weaponAboutText = nullptr;
  platform::Node* weaponAboutCostNumText = nullptr;
  platform::Node* coinAboutText = nullptr;
  platform::Node* coinAboutCostNumText = nullptr;
  platform::Node* stageAboutText = nullptr;
  platform::Node* stageAboutCostNumText = nullptr;
  platform::Node* worldBossAboutText = nullptr;
  platform::Node* worldBossAboutCostNumText = nullptr;
  platform::Node* weaponAboutBtnIconAndNumObj = nullptr;
  platform::Node* weaponAboutMaxLvText = nullptr;
  FightControl* fightControl = nullptr;
  int32_t rebirthTimes = 0, conditionStageNum = 0;
  int64_t rewardNum = 0;
  int32_t rebirthSkillLvAboutWeapon = 0, rebirthSkillLvAboutCoin = 0, rebirthSkillLvAboutStage = 0,
          rebirthSkillLvAboutWorldBoss = 0;
  int32_t rebirthSkillAboutWeaponCostNum = 0, rebirthSkillAboutCoinCostNum = 0, rebirthSkillAboutStageCostNum = 0,
          rebirthSkillAboutWorldBossCostNum = 0;
  platform::Node* dropArea = nullptr;
  Language* language = nullptr;
  platform::Node* rebirthTitleText = nullptr;
  platform::Node* rebirthDesText = nullptr;
  platform::Node* rebirthBtnTipsText = nullptr;
  platform::Node* rebirthBtnSureText = nullptr;
  platform::Node* rebirthTipsTitleText = nullptr;
  platform::Node* rebirthTipsDesText = nullptr;
  platform::Node* rebirthTipsBtnText = nullptr;
  platform::Node* rebirthUpgradeAboutWeaponBtnMaxText = nullptr;  // the words inside weaponAboutMaxLvText
  // The question a rebirth asks first: what goes, what stays, and the points it gives now.
  platform::Node* rebirthConfirmObj = nullptr;
  platform::Node* rebirthConfirmTitleText = nullptr;
  platform::Node* rebirthConfirmDesText = nullptr;
  platform::Node* rebirthConfirmBtnText = nullptr;
  platform::Node* rebirthCancelBtnText = nullptr;

  Rebirth();
  ~Rebirth() override;
  void Init(FightControl& fightControl);
  void InitUITextLanguage();
  void UpdateContion();
  void UpdateReward();
  void UpdateRebirthSkill();
  void ClickShowTipsBtn();
  void ClickCloseTipsBtn();
  void ClickRebirthBtn();
  void ClickRebirthConfirmBtn();
  void ClickRebirthCancelBtn();
  // Whether the points held pay the next level of each skill (a maxed weapon skill has no price).
  bool WeaponSkillPayable() const;
  bool CoinSkillPayable() const;
  bool StageSkillPayable() const;
  bool WorldBossSkillPayable() const;
  void ClickAddSkillLevelAboutWeapon();
  void ClickAddSkillLevelAboutCoin();
  void ClickAddSkillLevelAboutStage();
  void ClickAddSkillLevelAboutWorldBoss();
  void ClickClosebtn();

  void Start() override;
  void Update(float frameTime) override;
  void DumpFields(nlohmann::json& out) const override;

 private:
  void DoRebirth();
  void UpdateConfirmText();
  // Pays `price` for one level; false (with the message) when the points do not suffice.
  bool Pay(int32_t price);
  // One level more of `skill`, paid in rebirth points: what each of the four buy buttons does.
  void BuySkillLevel(progression::RebirthSkill skill);
  std::unique_ptr<Language> ownedLanguage_;
};
