// SPDX-License-Identifier: MIT
#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "battle/battle_state.h"
#include "battle/monster.h"
#include "battle/wave_formulas.h"
#include "game/fight_control.h"
#include "platform/scene/node_helpers.h"
#include "platform/scene/engine.h"
#include "platform/scene/node.h"
#include "platform/base/random.h"
#include "platform/base/saturating.h"
#include "platform/scene/scene.h"
#include "platform/store/store.h"
#include "screen/looks.h"
#include "ui/language.h"

namespace {

// A 3 x 3 grid, spacing 220, without its lower-left corner.
constexpr std::array<platform::Vec2, 8> kWavePlaces = {{
    {0, 0},
    {-220, 0},
    {220, 0},
    {0, -220},
    {220, -220},
    {0, 220},
    {-220, 220},
    {220, 220},
}};
// Two neighbours 220 apart can each shift 35 towards the other, which still leaves 150 between
// their centres.
constexpr float kPlaceJitter = 35;

const std::string& PickPicture(platform::Random& rand, const std::vector<std::string>& pictures) {
  // Static, so the reference returned for an empty list stays valid. That case also draws no
  // random number.
  static const std::string kNone;
  if (pictures.empty()) return kNone;
  return pictures[static_cast<size_t>(rand.Range(0, static_cast<int32_t>(pictures.size())))];
}

// Monsters go straight through Destroy, not Monster::MonsterDie, so clearing a wave drops no coins
// and counts no kills.
void RemoveWaveMonsters(FightControl& fc) {
  if (!fc.monsterArea) return;
  platform::Scene& scene = fc.GetScene();
  for (platform::Node* monster : fc.monsterArea->FindAllWithTag("Monster")) scene.Destroy(*monster);
}

// Places the wave's monsters; places is empty for a boss, which stands alone in the middle.
void SpawnWave(FightControl& fc, bool isBoss, const std::vector<int32_t>& places, double hp, int64_t coin) {
  // A normal wave that arrives during a boss fight is dropped; its monsters would otherwise reset
  // the count that decides when the boss is beaten.
  if (!isBoss && fc.fightState == FightControl::FightState::BossFight) return;
  if (!fc.monsterArea) return;
  platform::Scene& scene = fc.GetScene();
  platform::Random& rand = fc.Rand();
  const size_t count = isBoss ? 1 : places.size();
  fc.monsterNumNow = 0;
  for (size_t k = 0; k < count; ++k) {
    // Draw order per normal monster is picture, dx, dy, then the scale in Monster::Init.
    // Reordering these changes what a given seed produces.
    const std::string& picture = PickPicture(rand, isBoss ? fc.bossSprite : fc.monsterSprite);
    platform::Vec2 pos{0, 0};
    if (!isBoss) {
      const float dx = rand.Range(-kPlaceJitter, kPlaceJitter);
      const float dy = rand.Range(-kPlaceJitter, kPlaceJitter);
      pos = kWavePlaces[static_cast<size_t>(places[k])] + platform::Vec2{dx, dy};
    }
    platform::Node& node = scene.Instantiate(isBoss ? templates::kBoss : templates::kMonster, *fc.monsterArea, pos);
    if (Monster* monster = node.GetBehaviour<Monster>()) monster->Init(fc, picture, isBoss, hp, coin);
    fc.monsterNumNow += 1;
  }
}

}  // namespace

// Every change of stage or fight mode in this file passes through here, and each call replaces the
// wave. A stageAdd of 0 keeps the stage and skips its report and save.
void FightControl::UpdateStage(bool isStartGame, int32_t stageAdd, FightState fs) {
  nowStage = battle::AddStage(nowStage, stageAdd);
  if (stageAdd != 0) ReportCustomEvent(CustomEventType::UnlockStage, std::to_string(nowStage));
  platform::SetText(stageText, language->GetLanguageText("Stage", std::to_string(nowStage)));
  if (stageAdd != 0) Store().SetInt(BattleState::kNowStage, nowStage);
  NoteStageReached(nowStage);
  if (fs == FightState::BossFight) {
    platform::SetActive(fightTimeBar, true);
    bossFightTimeLeft = bossFightTimeLimit;
    fightState = FightState::BossFight;
  } else {
    platform::SetActive(fightTimeBar, false);
    fightState = FightState::NormalFight;
  }
  // Passing the current value stores nothing and only refreshes the views. It has to follow the
  // lines above because it reads fightState and nowStage.
  UpdateCanFightBoss(canFightBoss);

  platform::Scheduler& scheduler = GetEngine().GetScheduler();
  // A previous wave may still be in its one-second wait; left running, it would spawn on top of
  // the new one.
  if (initMonsterRoutine) scheduler.Stop(initMonsterRoutine);
  initMonsterRoutine = scheduler.Start(InitMonster(isStartGame, fs), GetNode().Id());
}

void FightControl::UpdateCanFightBoss(int32_t v) {
  platform::SetActive(rankObj, false);
  platform::SetActive(normalButCanFightBossButton, false);
  if (fightState != FightState::BossFight) {
    // Outside a boss fight either the boss button or the rank line shows. Stage 1 without the
    // button shows neither, as its rank would be 0.
    if (v == 1) {
      platform::SetActive(normalButCanFightBossButton, true);
    } else if (nowStage != 1) {
      platform::SetActive(rankObj, true);
      platform::SetText(rankText, language->GetLanguageText("StageRank", battle::RankPercentText(nowStage)));
    }
  }
  if (v != canFightBoss) {
    canFightBoss = v;
    Store().SetInt(BattleState::kCanFightBoss, v);
  }
}

platform::Routine FightControl::InitMonster(bool isStartGame, FightState fs) {
  // `this` is only trusted up to the first wait; afterwards the controller is looked up again.
  const uint64_t controllerId = GetNode().Id();
  platform::Scene* scene = &GetScene();
  FightControl* fc = this;

  RemoveWaveMonsters(*fc);
  // Fixed now: a buff or stage change during the wait does not touch this wave.
  const bool isBoss = fs == FightState::BossFight;
  double hp = battle::MonsterHp(nowStage);
  int64_t coin = battle::MonsterCoin(nowStage, buffcoinMul, rebirthSkillLvAboutCoin);
  if (isBoss) {
    // The factor is 3 up to stage 60, 2 + 3 = 5 at stage 100, and stays at 10 from stage 200.
    hp *= static_cast<double>(battle::BossFactor(nowStage));
    // C is at most 1e17; the clamp only guards a tampered, negative coin skill level.
    constexpr int64_t kLimit = std::numeric_limits<int64_t>::max() / 20;
    coin = std::clamp(coin, -kLimit, kLimit) * 20;
    SpawnWave(*fc, true, {}, hp, coin);
    co_return;
  }
  // The first wave of a game and a boss appear at once; other waves leave a one-second pause.
  if (!isStartGame) {
    co_await platform::Wait{1};
    platform::Node* node = scene->FindById(controllerId);
    fc = node ? node->GetBehaviour<FightControl>() : nullptr;
    if (!fc) co_return;
  }
  // The upper end is excluded, giving 5 to 7 monsters for the 8 places, so at least one place
  // stays empty.
  const int32_t count = fc->Rand().Range(5, 8);
  SpawnWave(*fc, false, fc->RandomDiffNum(count, static_cast<int32_t>(kWavePlaces.size())), hp, coin);
}

// Picks distinct values from 0 to x - 1 with a partial shuffle, at most x of them. The used slot
// takes the last live value and the range shrinks: with x = 8 and a first draw of 2, slot 2
// becomes 7 and the next draw covers slots 0 to 6.
std::vector<int32_t> FightControl::RandomDiffNum(int32_t randNum, int32_t x) {
  std::vector<int32_t> result;
  if (x <= 0 || randNum <= 0) return result;
  std::vector<int32_t> pool(static_cast<size_t>(x));
  for (int32_t i = 0; i < x; ++i) pool[static_cast<size_t>(i)] = i;
  const int32_t n = std::min(randNum, x);
  result.reserve(static_cast<size_t>(n));
  platform::Random& rand = Rand();
  for (int32_t i = 0; i < n; ++i) {
    const auto j = static_cast<size_t>(rand.Range(0, x - i));
    result.push_back(pool[j]);
    pool[j] = pool[static_cast<size_t>(x - i - 1)];
  }
  return result;
}

void FightControl::ClickFightBossButton() { UpdateStage(false, 0, FightState::BossFight); }

// numAdd is negative for deaths: -1 takes one monster off the field and adds one to the kill
// count. Nothing more happens until the field is empty.
void FightControl::MonsterDie(int32_t numAdd) {
  monsterNumNow += numAdd;
  CountMonstersKilled(-numAdd);
  if (monsterNumNow > 0) return;
  if (fightState == FightState::BossFight) {
    ShowMsg(language->GetLanguageText("FightBossSucessTips"), MsgLayer::Battle);
    CountBossBeaten();
    // Withdraws the permission before UpdateStage refreshes the views with it, so the next boss
    // has to be earned by clearing a normal wave.
    UpdateCanFightBoss(0);
    // Widened to 64 bits so that the + 1 cannot overflow. A skill level of 2 raises the stage by
    // 3.
    const int64_t rise = int64_t{rebirthSkillLvAboutStage} + 1;
    UpdateStage(false, platform::ClampTo<int32_t>(rise), FightState::NormalFight);
  } else {
    // Clearing a normal wave unlocks the boss but leaves the stage as it is; the next wave has the
    // same strength.
    if (canFightBoss == 0) UpdateCanFightBoss(1);
    UpdateStage(false, 0, FightState::NormalFight);
  }
}
