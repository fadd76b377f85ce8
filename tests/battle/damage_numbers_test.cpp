// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "battle/damage_numbers.h"
#include "battle/hit_effect.h"
#include "battle/hurt_show.h"
#include "battle_fixture.h"

namespace {

using platform::Node;
using platform::Vec2;

class DamageNumbersTest : public battle_test::BattleFixture {
 protected:
  DamageNumbersTest() {
    platform::Scene& scene = engine.GetScene();
    scene.RegisterTemplate(templates::kHitEffect, [](Node& n) { n.AddBehaviour<HitEffect>(); });
    scene.RegisterTemplate(templates::kHurtShow, [](Node& n) {
      n.text.emplace();
      n.AddBehaviour<HurtShow>();
    });
  }
  Monster& AddMonster(Vec2 pos) {
    Node& n = engine.GetScene().Instantiate(templates::kMonster, *fc->monsterArea, pos);
    Monster& m = *n.GetBehaviour<Monster>();
    m.Init(*fc, "monster_a", false, 1e12, 1);
    return m;
  }
  std::vector<Node*> Numbers() const {
    std::vector<Node*> out;
    for (auto& c : fc->hurtArea->Children())
      if (c->IsAlive()) out.push_back(c.get());
    return out;
  }
  static bool Cover(Vec2 a, Vec2 b) {
    return std::fabs(a.x - b.x) < DamageNumbers::kWidth + DamageNumbers::kDrift &&
           std::fabs(a.y - b.y) < DamageNumbers::kHeight;
  }
};

TEST_F(DamageNumbersTest, TheHitsOfOneFrameOnOneMonsterShowTheirSum) {
  Monster& a = AddMonster({-200, 0});
  Monster& b = AddMonster({200, 0});
  Frame();
  for (double hurt : {100.0, 20.0, 3.0}) fc->AttackHurt(a.GetNode(), hurt);
  fc->AttackHurt(b.GetNode(), 7);
  Frame();
  auto numbers = Numbers();
  ASSERT_EQ(numbers.size(), 2u);
  EXPECT_EQ(numbers[0]->GetBehaviour<HurtShow>()->hurt, 123);
  EXPECT_EQ(TextOf(numbers[0]), "123");
  EXPECT_EQ(TextOf(numbers[1]), "7");
  EXPECT_EQ(a.hpNow, 1e12 - 123) << "every hit is still dealt";

  fc->AttackHurt(a.GetNode(), 5);  // a new frame: a number of its own
  Frame();
  ASSERT_EQ(Numbers().size(), 3u);
  EXPECT_EQ(TextOf(Numbers()[2]), "5");
}

// A number that joins another still draws what its own start would have drawn, and still takes
// its node id: a battle plays on exactly as it would with one number per hit.
TEST_F(DamageNumbersTest, SharingANumberLeavesTheRandomSourceAndTheIdsAsTheyWere) {
  struct Run {
    size_t numbers;
    float nextRandom;
    uint64_t idsUsed;
  };
  auto run = [this](bool oneMonster) {
    Seed(42);
    const uint64_t first = engine.GetScene().CreateNode(*screen, "probe").Id();
    std::vector<Monster*> targets;
    for (int i = 0; i < 4; ++i) targets.push_back(&AddMonster({-300.0f + 200.0f * static_cast<float>(i), 0}));
    Frame();
    for (size_t i = 0; i < 4; ++i) fc->AttackHurt(targets[oneMonster ? 0 : i]->GetNode(), 10);
    Frame();
    Run r{Numbers().size(), engine.GetDevice().Rand().Value(), 0};
    r.idsUsed = engine.GetScene().CreateNode(*screen, "probe").Id() - first;
    for (Monster* m : targets) engine.GetScene().Destroy(m->GetNode());
    Frames(30);  // every number gone
    return r;
  };
  const Run apart = run(false);
  const Run shared = run(true);
  EXPECT_EQ(apart.numbers, 4u);
  EXPECT_EQ(shared.numbers, 1u);
  EXPECT_EQ(shared.nextRandom, apart.nextRandom);
  EXPECT_EQ(shared.idsUsed, apart.idsUsed);
}

TEST_F(DamageNumbersTest, ANumberGoesWhereNoNumberInFlightCoversIt) {
  Monster& m = AddMonster({0, 0});
  Frame();
  // One number a frame on one monster: each lands where it covers none of those still rising.
  for (int i = 0; i < 12; ++i) {
    fc->AttackHurt(m.GetNode(), 1000 + i);
    auto numbers = Numbers();
    const Vec2 fresh = numbers.back()->position;
    for (size_t j = 0; j + 1 < numbers.size(); ++j)
      EXPECT_FALSE(Cover(fresh, numbers[j]->position)) << "frame " << i << ", number " << j;
    Frame();
  }
  // The first of a quiet monster stays right over it.
  Monster& other = AddMonster({-300, -300});
  Frames(30);
  fc->AttackHurt(other.GetNode(), 1);
  EXPECT_EQ(Numbers().back()->position, Vec2(-300, -300 + 0.4f * 120));
}

// In a field with room for few numbers, the ones that find none are dealt and kept but not seen,
// and the seen ones still never cover each other.
TEST_F(DamageNumbersTest, ANumberWithNoRoomIsNotSeen) {
  fc->hurtArea->size = {300, 200};
  Monster& m = AddMonster({0, -60});
  Frame();
  for (int i = 0; i < 10; ++i) {
    fc->AttackHurt(m.GetNode(), 10);
    Frame();
  }
  std::vector<Node*> seen, unseen;
  for (Node* n : Numbers()) (n->GetBehaviour<HurtShow>()->shown ? seen : unseen).push_back(n);
  ASSERT_FALSE(seen.empty());
  ASSERT_FALSE(unseen.empty());
  for (Node* n : unseen) EXPECT_EQ(TextOf(n), "");
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(TextOf(seen[i]), "10");
    for (size_t j = i + 1; j < seen.size(); ++j) EXPECT_FALSE(Cover(seen[i]->position, seen[j]->position));
  }
  EXPECT_EQ(m.hpNow, 1e12 - 100);
}

}  // namespace
