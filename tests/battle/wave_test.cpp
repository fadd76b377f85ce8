// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "battle/wave_formulas.h"
#include "battle_fixture.h"
#include "platform/store/store.h"

namespace {

using battle_test::BattleFixture;
using FightState = FightControl::FightState;

// ---- Formulas ----

TEST(WaveFormulas, HitPointsAndCoinsAtTheTellingStages) {
  // Normal and boss hit points keep the float error of the factor G (stage 20: 464.0999851...).
  struct Case {
    // One row per telling stage. Hit points jump from 464 to 984 between stages 20 and 21, and the
    // boss factor is 3, 5 or 10 depending on the row. Coins are 32 per stage, doubled at stage
    // 1000: 32 x 1000 x 2 = 64000.
    int32_t stage;
    double hp, bossHp;
    int64_t coin;
  };
  const Case cases[] = {
      {1, 10.0, 30.0, 32},
      {20, 464.09998512268066, 1392.299955368042, 640},
      {21, 984.0, 2952.0, 672},
      {100, 29750.502281188965, 148752.51140594482, 3200},
      {251, 1439165.0, 14391650.0, 8032},
      {1000, 280789008.8985443, 2807890088.985443, 64000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    const double hp = battle::MonsterHp(c.stage);
    // Exact equality is meant: a change in the order or precision of the arithmetic shows up in
    // the last digits.
    EXPECT_EQ(hp, c.hp);
    // The float factor is widened to double before multiplying, so the boss product is computed in
    // double precision.
    EXPECT_EQ(hp * static_cast<double>(battle::BossFactor(c.stage)), c.bossHp);
    EXPECT_EQ(battle::MonsterCoin(c.stage, 1.0f, 0), c.coin);
  }
  // Guards the rounding itself: computing the whole formula in double would give the tidy 464.1
  // and change the values.
  EXPECT_NE(battle::MonsterHp(20), 464.1);
}

TEST(WaveFormulas, CoinBuffRebirthSkillAndCap) {
  // Stage 100 pays 3200 by default. A buff of 2 makes that 6400, and rebirth level 1 adds half,
  // 4800.
  EXPECT_EQ(battle::MonsterCoin(100, 2.0f, 0), 6400);
  EXPECT_EQ(battle::MonsterCoin(100, 1.0f, 1), 4800);
  EXPECT_EQ(battle::MonsterCoin(5000, 1.0f, 0), 1600000);     // k = 10
  EXPECT_EQ(battle::MonsterCoin(100000, 1.0f, 0), 32000000);  // k stays 10
  // Far past 64 bits before the cap: the float of 1e17, not an overflow.
  EXPECT_EQ(battle::MonsterCoin(battle::kStageMax, 2.0f, 100000000), 99999998430674944);
}

TEST(WaveFormulas, BossFactor) {
  // The factor stays at 3 up to stage 60 and then follows stage / 20: 61 gives 3.05, 100 gives 5
  // and 200 gives 10, where it stops growing. Both ends join without a jump, since 60 / 20 is 3 as
  // well.
  const std::pair<int32_t, float> cases[] = {
      {1, 3.0f}, {60, 3.0f}, {61, 3.05f}, {100, 5.0f}, {200, 10.0f}, {201, 10.0f}, {battle::kStageMax, 10.0f}};
  for (auto [stage, factor] : cases) EXPECT_EQ(battle::BossFactor(stage), factor) << stage;
}

// Shortest means no padding zeros: stage 2 reads 0.9, not 0.90. Even the highest stage stays below
// 100.
TEST(WaveFormulas, RankTextIsTheShortestFloat) {
  const std::pair<int32_t, const char*> cases[] = {
      {2, "0.9"}, {10, "7.62"}, {100, "47.59"}, {1000, "90.16"}, {battle::kStageMax, "99.99"}};
  for (auto [stage, text] : cases) EXPECT_EQ(battle::RankPercentText(stage), text) << stage;
}

TEST(WaveFormulas, StageSumIsCappedWithoutWrap) {
  EXPECT_EQ(battle::AddStage(5, 1), 6);
  EXPECT_EQ(battle::AddStage(1999999999, 5), battle::kStageMax);
  // This sum does not fit in 32 bits, so the cap has to work on a wider value or before adding; a
  // plain int32_t addition would overflow.
  EXPECT_EQ(battle::AddStage(battle::kStageMax, std::numeric_limits<int32_t>::max()), battle::kStageMax);
  // The second argument may be negative, which lowers the stage: 900 - 550 = 350.
  EXPECT_EQ(battle::AddStage(900, 350 - 900), 350);
}

// ---- RandomDiffNum ----

class WaveTest : public BattleFixture {};

TEST_F(WaveTest, RandomDiffNumGivesDistinctIndexesInRange) {
  // Asking for more than there is, 12 of 8, gives all 8 indexes, and asking for none gives an
  // empty list.
  const std::array<std::pair<int32_t, int32_t>, 6> cases = {{{5, 8}, {7, 8}, {8, 8}, {12, 8}, {3, 1}, {0, 8}}};
  for (auto [randNum, x] : cases) {
    std::set<int32_t> firstPicks;
    // Fixed seeds make a failure repeatable. With 300 tries over at most 8 indexes, an even pick
    // practically cannot leave one of them out of firstPicks.
    for (uint64_t seed = 1; seed <= 300; ++seed) {
      Seed(seed);
      const std::vector<int32_t> got = fc->RandomDiffNum(randNum, x);
      ASSERT_EQ(got.size(), static_cast<size_t>(std::min(randNum, x)));
      // A set drops duplicates, so equal sizes mean all picks differ.
      EXPECT_EQ(std::set<int32_t>(got.begin(), got.end()).size(), got.size());
      for (int32_t v : got) ASSERT_TRUE(v >= 0 && v < x) << v;
      if (!got.empty()) firstPicks.insert(got.front());
    }
    // Every index can come first: the pick is not biased to a fixed order.
    if (randNum > 0) {
      EXPECT_EQ(firstPicks.size(), static_cast<size_t>(x)) << randNum << " of " << x;
    }
  }
}

// ---- Waves ----

TEST_F(WaveTest, NormalWaveHasFiveToSevenMonstersOnDistinctPlaces) {
  // Eight places on a grid of 220 units, with no place at (-220, -220). Monsters may stand up to
  // 35 off a place on each axis, far less than half the spacing, so a position can match one place
  // at most.
  const std::array<platform::Vec2, 8> places = {
      {{0, 0}, {-220, 0}, {220, 0}, {0, -220}, {220, -220}, {0, 220}, {-220, 220}, {220, 220}}};
  fc->nowStage = 100;
  std::set<size_t> counts;
  for (uint64_t seed = 1; seed <= 200; ++seed) {
    Seed(seed);
    // Passing true brings the wave at once; passing false, as in later tests, makes it wait for a
    // second.
    fc->UpdateStage(true, 0, FightState::NormalFight);
    const std::vector<Monster*> wave = Monsters();
    counts.insert(wave.size());
    ASSERT_GE(wave.size(), 5u);
    ASSERT_LE(wave.size(), 7u);
    EXPECT_EQ(fc->monsterNumNow, static_cast<int32_t>(wave.size()));
    std::set<size_t> used;
    for (Monster* m : wave) {
      const platform::Vec2 p = m->GetNode().position;
      auto near = std::find_if(places.begin(), places.end(), [p](platform::Vec2 q) {
        return std::fabs(p.x - q.x) <= 35 && std::fabs(p.y - q.y) <= 35;
      });
      ASSERT_NE(near, places.end()) << p.x << "," << p.y;
      // The iterator's distance from the start is the index of the place. Two monsters on one
      // place would leave used smaller than the wave.
      used.insert(static_cast<size_t>(near - places.begin()));
      EXPECT_FALSE(m->isBoss);
      EXPECT_EQ(m->hpMax, battle::MonsterHp(100));
      EXPECT_EQ(m->hpNow, m->hpMax);
      EXPECT_EQ(m->coinAdd, 3200);
      EXPECT_EQ(m->GetNode().scale.x, m->GetNode().scale.y);
      EXPECT_TRUE(m->GetNode().scale.x >= 0.8f && m->GetNode().scale.x <= 1.2f);
      // The picture has to come from the fight's own list of normal monster pictures.
      EXPECT_NE(std::find(fc->monsterSprite.begin(), fc->monsterSprite.end(), m->monsterSpriteObj->sprite->picture),
                fc->monsterSprite.end());
      EXPECT_EQ(m->hpBar->bar->fill, 1.0f);
    }
    EXPECT_EQ(used.size(), wave.size());
    Frame();  // the replaced wave is freed
  }
  // Over 200 seeds all three sizes must turn up, so a count stuck at 5 or one that never reaches 7
  // fails here.
  EXPECT_EQ(counts, (std::set<size_t>{5, 6, 7}));
}

// The boss replaces a normal wave already on the field, so a count of one also shows that the old
// monsters are gone.
TEST_F(WaveTest, BossStandsAloneInTheMiddleWithBossValues) {
  fc->nowStage = 100;
  fc->UpdateStage(true, 0, FightState::NormalFight);
  ASSERT_FALSE(Monsters().empty());
  fc->ClickFightBossButton();
  const std::vector<Monster*> wave = Monsters();
  ASSERT_EQ(wave.size(), 1u);
  Monster& boss = *wave.front();
  EXPECT_TRUE(boss.isBoss);
  EXPECT_EQ(boss.GetNode().name, templates::kBoss);
  EXPECT_EQ(boss.GetNode().position, (platform::Vec2{0, 0}));
  // Normal hit points of stage 100 times the boss factor: about 29750.5 x 5.
  EXPECT_EQ(boss.hpMax, 148752.51140594482);
  // A boss pays twenty times a normal monster of its stage, 64000 here.
  EXPECT_EQ(boss.coinAdd, 3200 * 20);
  EXPECT_EQ(fc->monsterNumNow, 1);
  EXPECT_EQ(fc->fightState, FightState::BossFight);
  EXPECT_EQ(fc->bossFightTimeLeft, 30.0f);
  EXPECT_TRUE(Shown(fc->fightTimeBar));
  EXPECT_FALSE(Shown(fc->normalButCanFightBossButton));
  EXPECT_FALSE(Shown(fc->rankObj));
}

TEST_F(WaveTest, BossFightStartedDuringTheWaitAbandonsTheWaitingWave) {
  fc->UpdateStage(false, 0, FightState::NormalFight);
  // Half a second is inside the one-second wait, so the ordered wave is still pending when the
  // boss fight starts.
  RunSeconds(0.5f);
  EXPECT_TRUE(Monsters().empty());
  fc->ClickFightBossButton();
  ASSERT_EQ(Monsters().size(), 1u);
  // The abandoned wave would have come within this time. If its timer were left running, normal
  // monsters would join the boss and monsterNumNow would be wrong.
  RunSeconds(2.0f);
  ASSERT_EQ(Monsters().size(), 1u);
  EXPECT_TRUE(Monsters().front()->isBoss);
  EXPECT_EQ(fc->monsterNumNow, 1);
}

// Hit points and coins are taken when the wave is ordered. Stage and coin buff then change during
// the wait, and the monsters must still carry stage 20 and a pay of 32 x 20 = 640; values read on
// arrival would give 672 x 2 = 1344.
TEST_F(WaveTest, ValuesAreFixedWhenTheWaveIsOrderedNotWhenItComes) {
  fc->nowStage = 20;
  fc->UpdateStage(false, 0, FightState::NormalFight);
  fc->buffcoinMul = 2;
  fc->nowStage = 21;
  // The checks at 0.9 s and 1.1 s bracket the wait of one second without depending on the exact
  // frame.
  RunSeconds(0.9f);
  EXPECT_TRUE(Monsters().empty());
  RunSeconds(0.2f);
  ASSERT_FALSE(Monsters().empty());
  for (Monster* m : Monsters()) {
    EXPECT_EQ(m->hpMax, battle::MonsterHp(20));
    EXPECT_EQ(m->coinAdd, 640);
  }
}

TEST_F(WaveTest, FirstClearedWaveOffersTheBoss) {
  fc->UpdateStage(true, 0, FightState::NormalFight);
  EXPECT_EQ(TextOf(fc->stageText), "Level 1");
  EXPECT_FALSE(Shown(fc->rankObj));  // no rank line at stage 1
  EXPECT_FALSE(Shown(fc->normalButCanFightBossButton));
  KillAll();
  EXPECT_EQ(fc->canFightBoss, 1);
  // The unlock is written to the store as well as to the field; the default of -1 tells a key
  // never written from a stored 0.
  EXPECT_EQ(store.GetInt("canFightBoss", -1), 1);
  EXPECT_TRUE(Shown(fc->normalButCanFightBossButton));
  EXPECT_FALSE(Shown(fc->rankObj));
  EXPECT_EQ(store.GetInt("nowStage", -1), -1);  // a cleared normal wave does not change the stage
  // The next wave follows a second later.
  Frame();
  EXPECT_TRUE(Monsters().empty());
  RunSeconds(1.0f);
  EXPECT_FALSE(Monsters().empty());
}

TEST_F(WaveTest, RankLineFromStageTwoWhileTheBossIsLocked) {
  // Stage 100 is used because its percentage, 47.59, is also pinned by the formula test above.
  fc->nowStage = 100;
  fc->UpdateStage(true, 0, FightState::NormalFight);
  EXPECT_TRUE(Shown(fc->rankObj));
  EXPECT_EQ(TextOf(fc->rankText), "You have defeated <color=#FFED54>47.59%</color> global players ");
}

TEST_F(WaveTest, KilledBossRaisesTheStageByOnePlusTheRebirthSkill) {
  struct Case {
    int32_t stage, rebirthSkillLvAboutStage, expected;
  };
  // A win adds 1 plus the skill level: 5 + 1 + 4 = 10. At the highest stage the sum is capped, so
  // the stage stays where it is.
  const Case cases[] = {{5, 0, 6}, {5, 4, 10}, {battle::kStageMax, 3, battle::kStageMax}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    fc->nowStage = c.stage;
    fc->rebirthSkillLvAboutStage = c.rebirthSkillLvAboutStage;
    fc->canFightBoss = 1;
    // The stored stage is reset so that a value saved by the case before cannot satisfy the check
    // below.
    store.SetInt("nowStage", 0);
    fc->UpdateStage(true, 0, FightState::NormalFight);
    fc->ClickFightBossButton();
    RunSeconds(0.5f);
    ASSERT_EQ(Monsters().size(), 1u);
    // The loss exceeds the hit points of any stage, so one call kills the boss whatever its size.
    Monsters().front()->ChangeHp(-1e300);

    EXPECT_EQ(fc->nowStage, c.expected);
    EXPECT_EQ(store.GetInt("nowStage", 0), c.expected);
    EXPECT_EQ(store.GetInt("unlockStageMax", 0), c.expected);  // the rise is reported
    EXPECT_EQ(TextOf(fc->stageText), "Level " + std::to_string(c.expected));
    EXPECT_EQ(fc->fightState, FightState::NormalFight);
    // The win locks the boss again: the next stage's normal wave has to be cleared first, and the
    // rank line returns in place of the button.
    EXPECT_EQ(fc->canFightBoss, 0);
    EXPECT_EQ(store.GetInt("canFightBoss", -1), 0);
    EXPECT_TRUE(Shown(fc->rankObj));
    EXPECT_FALSE(Shown(fc->fightTimeBar));
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back(), "Level cleared! Next level!");
    EXPECT_TRUE(Monsters().empty());
    // The next wave waits one second after the win, and its hit points must already belong to the
    // raised stage.
    RunSeconds(1.1f);
    EXPECT_GE(Monsters().size(), 5u);
    EXPECT_EQ(Monsters().front()->hpMax, battle::MonsterHp(c.expected));
  }
}

TEST_F(WaveTest, MonsterDiesOnceAndItsBarFollowsItsHitPoints) {
  fc->UpdateStage(true, 0, FightState::NormalFight);
  const int32_t before = fc->monsterNumNow;
  Monster& m = *Monsters().front();
  m.ChangeHp(-m.hpMax / 2);
  EXPECT_FLOAT_EQ(m.hpBar->bar->fill, 0.5f);
  EXPECT_EQ(fc->monsterNumNow, before);
  // Half is gone already, so this overshoots by half of hpMax; hit points and bar stop at 0
  // instead of going negative.
  m.ChangeHp(-m.hpMax);
  EXPECT_EQ(m.hpNow, 0);
  EXPECT_EQ(m.hpBar->bar->fill, 0.0f);
  EXPECT_FALSE(m.GetNode().IsAlive());
  // Hitting a dead monster again must not lower the count a second time, or the wave would end too
  // early. No frame has run since its death, so the node is not freed yet and m can still be used.
  m.ChangeHp(-1);
  EXPECT_EQ(fc->monsterNumNow, before - 1);
  EXPECT_EQ(Monsters().size(), static_cast<size_t>(before - 1));
}

TEST_F(WaveTest, HurtAnimationPlaysWhenThePictureHasAnAnimator) {
  fc->UpdateStage(true, 0, FightState::NormalFight);
  Monster& m = *Monsters().front();
  // The animator sits on the picture's node, not on the monster's own node.
  auto* animator = m.monsterSpriteObj->GetBehaviour<platform::Animator>();
  ASSERT_NE(animator, nullptr);
  m.ShowHurtedAnim();
  EXPECT_TRUE(animator->IsPlaying());
  EXPECT_EQ(animator->CurrentClip(), "MonsterHurted");
}

TEST_F(WaveTest, ReplacedWaveMonstersVanishWithoutPaying) {
  fc->UpdateStage(true, 0, FightState::NormalFight);
  // Ordering a new wave removes the monsters of the first without killing them, so they must
  // neither drop coins nor lower the count of the new wave.
  fc->UpdateStage(true, 0, FightState::NormalFight);
  // Two seconds leave time for any wrongly created drop or payment to show.
  Frames(120);
  EXPECT_TRUE(Drops().empty());
  EXPECT_EQ(fc->coinNum, 0);
  EXPECT_EQ(fc->monsterNumNow, static_cast<int32_t>(Monsters().size()));
}

}  // namespace
