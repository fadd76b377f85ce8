// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/scene/behaviour.h"

namespace platform {
class Node;
}
class FightControl;
class Language;

// The world boss has no server of its own: which boss is up and how much health it has left follow
// from the network time along a fixed schedule that every player shares.
namespace progression {

// Ten bosses a cycle; boss j of a cycle lives while the time into the cycle is in
// (lifeTime[j - 1], lifeTime[j]]. The last boundary is the cycle's length.
using WorldBossLifeTime = std::array<int32_t, 11>;
inline constexpr WorldBossLifeTime kWorldBossLifeTime = {0,      25344,  56736,  84384,  116352, 141408,
                                                         172800, 200736, 231552, 258336, 288000};

// The schedule's start for the edition (1 = Apple) and the name its bosses go by.
int32_t WorldBossFirstTime(int32_t isApple);
const char* WorldBossNameKey(int32_t isApple);

// How fast boss `bossID` loses health over its life: 1 - f^e of it is left at fraction f.
float WorldBossHpExponent(int32_t bossID);

struct WorldBossMoment {
  int32_t bossID = 1;
  int32_t bossDeadTime = 0;
  float bossHpPercent = 100;  // 0 .. 100, a whole number
};
// The boss that is up at network time t on a schedule starting at `first`. Before the start, the
// first boss waits at full health.
WorldBossMoment WorldBossAt(int32_t t, int32_t first, const WorldBossLifeTime& lifeTime = kWorldBossLifeTime);
// A fight at t deals the killing blow in the last three seconds of the boss's life.
bool WorldBossKillingBlow(int32_t t, int32_t first, int32_t bossDeadTime);

// Blue diamonds for a fight's damage: a tenth of a thousandth of it, at least 20; ten times on a kill.
int64_t WorldBossFightReward(double fightHurt, bool isKill);
// Diamonds for one more fight after `bought` purchases: it doubles each time.
int64_t WorldBossBuyTimesCost(int32_t bought);
// Blue diamonds for the next attack bonus level at level `lv`.
int64_t WorldBossUpgradeCost(int64_t lv);
// Fights left today: three free ones, one more per rebirth skill level, and the bought ones.
int32_t WorldBossLeftTimes(int32_t rebirthSkillLv, int32_t bought, int32_t used);

// The levels a long press buys: as many as `blueDiamonds` pays for, starting at `cost` and each
// next level 100 dearer. Needs blueDiamonds >= cost > 0.
struct WorldBossBulkUpgrade {
  int64_t levels = 0;
  int64_t total = 0;
};
WorldBossBulkUpgrade WorldBossUpgradeAll(int64_t cost, int64_t blueDiamonds);

}  // namespace progression

// The world boss view: the boss on its schedule, the day's fights, the buy and result panels and
// the attack bonus bought with blue diamonds (tap for one level, hold a second for all).
class WorldBoss final : public platform::Behaviour {
 public:
  const char* TypeName() const override { return "WorldBoss"; }

  platform::Node* bossNameText = nullptr;
  platform::Node* bossHpScrollBar = nullptr;
  platform::Node* bossHpText = nullptr;
  platform::Node* leftTimesText = nullptr;
  platform::Node* upgradeDesText = nullptr;
  platform::Node* upgradeCostText = nullptr;
  platform::Node* addTimesView = nullptr;
  platform::Node* buyTimesCostText = nullptr;
  platform::Node* fightResultView = nullptr;
  platform::Node* fightResultText = nullptr;
  platform::Node* fightResultRewardNumText = nullptr;
  platform::Node* serverTimeText = nullptr;
  Language* language = nullptr;
  platform::Node* worldBossTitleText = nullptr;
  platform::Node* worldBossDesText = nullptr;
  platform::Node* worldBossFightBtnText = nullptr;
  platform::Node* worldBossBuyTimesTitleText = nullptr;
  platform::Node* worldBossBuyTimesDesText = nullptr;
  platform::Node* worldBossBuyTimesBtnText = nullptr;
  platform::Node* worldBossFightResultTitleText = nullptr;
  platform::Node* worldBossFightResultBtnText = nullptr;
  FightControl* fightControl = nullptr;
  int32_t showTime = 0;  // the latest network time
  float bossHpPercent = 100;
  int32_t worldBossBuyFightTimes = 0, worldBossFightTimesUsed = 0, leftTimes = 0;
  int64_t worldBossUpgradeLv = 0, upgradeCostNum = 0, buyTimesCostNum = 0;
  double fightHurt = 0;
  int64_t fightRewardNum = 0;
  bool rewardWaiting = false;  // a fight's reward is pending and "Claim" has not released it
  int32_t bossDeadTime = 0, bossID = 0;
  platform::Node* dropArea = nullptr;
  bool isPressingUpgradeBtn = false;
  float pressingUpgradeTime = 0;
  // The hold bought everything already; the click that ends it buys nothing more.
  bool upgradeLongPressDone = false;
  int32_t worldBossisApple = 0;
  int32_t bossLifeTimeFirst = 0;
  progression::WorldBossLifeTime bossLifeTime = progression::kWorldBossLifeTime;

  WorldBoss();
  ~WorldBoss() override;
  void Init(FightControl& fightControl, int32_t showTime);
  void InitUITextLanguage();
  void UpdateBossStateShow();
  void UpdateLeftTimesShow();
  void UpdateFightResultView(bool isKill);
  void UpdateAddTimesView();
  void UpdateUpgradeShow();

  void ClickFightBtn();
  void ClickGetFightRewardBtn();
  void ClickBuyTimesBtn();
  void ClickBuyBtnInAddTimesView();
  void ClickCloseBtnInAddTimesView();
  void ClickUpgradeBtn(bool isLongPress);
  // The upgrade button's click: one level, unless a hold has just bought them all.
  void TapUpgradeButton();
  void StartPressingUpgradeButton();
  void EndPressingUpgradeButton();
  void ClickCloseBtn();

  void Start() override;
  void Update(float frameTime) override;
  void DumpFields(nlohmann::json& out) const override;

 private:
  std::unique_ptr<Language> ownedLanguage_;
};
