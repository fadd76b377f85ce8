// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>

#include "battle/hero.h"
#include "battle/hit_effect.h"
#include "battle/hurt_show.h"
#include "battle_fixture.h"

namespace {

using platform::Node;
using platform::Vec2;

// Tests how heroes are created, move, bounce and hit, and how a hit shows itself as a flash and a
// number. The fixture registers the hero, flash and number templates that FightControl
// instantiates, so InitHero, AttackHurt and the frame loop run as in a battle. Movement tests
// place one hero by hand and step frames; the hit tests call FightControl directly and inspect the
// nodes left in its effect and hurt areas. Positions, directions and hit points are read straight
// from the live behaviours, so references must not be used after the frame that frees their node.
class HeroTest : public battle_test::BattleFixture {
 protected:
  HeroTest() {
    platform::Scene& scene = engine.GetScene();
    scene.RegisterTemplate(templates::kHero, [](Node& n) {
      n.tag = "Hero";
      n.size = {40, 40};
      n.collider.emplace();
      n.collider->size = n.size;
      n.collider->category = layers::kHero;
      // The hero's mask names both monsters and walls; the wall built in AddWall sets a category
      // but no mask of its own.
      n.collider->mask = layers::kMonster | layers::kWall;
      n.AddBehaviour<Hero>();
    });
    scene.RegisterTemplate(templates::kHitEffect, [](Node& n) { n.AddBehaviour<HitEffect>(); });
    scene.RegisterTemplate(templates::kHurtShow, [](Node& n) {
      n.text.emplace();
      n.AddBehaviour<HurtShow>();
    });
    // At this speed a hero moves about 16.7 units per frame, which sets the distances and frame
    // counts chosen below.
    fc->heroSpd = 1000;
    fc->heroAtk = 100;
  }

  std::vector<Hero*> Heroes() const {
    std::vector<Hero*> out;
    for (Node* n : fc->heroArea->FindAllWithTag("Hero")) out.push_back(n->GetBehaviour<Hero>());
    return out;
  }
  Monster& AddMonster(Vec2 pos, double hp) {
    Node& n = engine.GetScene().Instantiate(templates::kMonster, *fc->monsterArea, pos);
    Monster& m = *n.GetBehaviour<Monster>();
    m.Init(*fc, "monster_a", false, hp, 1);
    return m;
  }
  Node& AddWall(Vec2 pos, Vec2 size) {
    Node& w = engine.GetScene().CreateNode(*screen, "wall");
    w.tag = "Wall";
    w.position = pos;
    w.size = size;
    w.collider.emplace();
    w.collider->size = size;
    w.collider->category = layers::kWall;
    return w;
  }
  // A hero placed by hand, already past its first frame.
  Hero& PlaceHero(Vec2 pos, Vec2 dir) {
    // InitHero replaces the whole squad, so a second call to PlaceHero ends the hero returned by
    // the first.
    fc->heroNum = 1;
    fc->InitHero();
    Hero& h = *Heroes().at(0);
    // A hero draws a random direction on its first frame, so position and direction are set after
    // it; set earlier, they would be overwritten.
    Frame();
    h.GetNode().position = pos;
    h.dir = dir;
    return h;
  }
  // Destroyed nodes can stay among the children until they are freed, so they are filtered out
  // here.
  std::vector<Node*> Alive(Node* area) const {
    std::vector<Node*> out;
    for (auto& c : area->Children())
      if (c->IsAlive()) out.push_back(c.get());
    return out;
  }
};

TEST_F(HeroTest, InitHeroReplacesTheSquadAtTheStartPoint) {
  fc->heroNum = 3;
  fc->InitHero();
  // The speed changes between two calls. Three heroes at 1500 prove that the second call replaced
  // the first squad; six heroes, or a speed of 1000, would mean the old ones stayed.
  fc->heroSpd = 1500;
  fc->InitHero();
  ASSERT_EQ(Heroes().size(), 3u);
  for (Hero* h : Heroes()) {
    EXPECT_EQ(h->GetNode().position, Vec2(0, -175));
    EXPECT_EQ(h->speed, 1500);
    EXPECT_EQ(h->fightControl, fc);
  }
  Frame();
  // Each draws its own direction on its first frame and moves along it.
  std::vector<Vec2> dirs;
  for (Hero* h : Heroes()) {
    EXPECT_NEAR(h->dir.Length(), 1.0f, 1e-6f);
    EXPECT_NE(h->dir.x, 0);
    EXPECT_NE(h->dir.y, 0);
    Vec2 moved = h->GetNode().position - Vec2(0, -175);
    // One frame at 1500 units per second is a step of 25 units.
    EXPECT_NEAR(moved.Length(), 1500 * kFrame, 1e-3f);
    dirs.push_back(h->dir);
  }
  // Two equal directions are tolerated; the check fails when all three heroes share one.
  EXPECT_FALSE(dirs[0] == dirs[1] && dirs[1] == dirs[2]);
}

TEST_F(HeroTest, NoHeroesMeansNoHits) {
  // The monster stands on the heroes' start point, so any hero created by mistake would hit it at
  // once.
  Monster& m = AddMonster({0, -175}, 1000);
  fc->heroNum = 0;
  fc->InitHero();
  Frames(60);
  EXPECT_TRUE(Heroes().empty());
  EXPECT_EQ(m.hpNow, 1000);
}

// The axis follows from pastPos, the place before contact. From (10, 30) the hero was below the
// edge at y = 40, so y turns negative and x keeps its sign. From (90, 150) the height lies between
// 40 and 160, so it came through the side: x turns and y stays negative.
TEST_F(HeroTest, BounceReversesTheAxisTheHeroCameThrough) {
  struct Case {
    const char* from;
    Vec2 pastPos;
    Vec2 dir;
    int wantSignX, wantSignY;
  };
  // Monster at (0, 100), 120 high: its edges are y = 40 and y = 160.
  const Case cases[] = {
      {"below", {10, 30}, {0.6f, 0.8f}, +1, -1},       {"above", {-10, 170}, {-0.6f, -0.8f}, -1, +1},
      {"left side", {-90, 100}, {0.8f, 0.6f}, -1, +1}, {"right side", {90, 150}, {-0.8f, -0.6f}, +1, -1},
      {"side, flat", {-90, 100}, {1, 0}, -1, +1},  // a zero coordinate takes the positive sign
  };
  Monster& m = AddMonster({0, 100}, 1e9);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    Hero& h = PlaceHero(c.pastPos, c.dir);
    // Signs and unit length are checked rather than an exact direction, over repeated calls from
    // the same starting point.
    for (int i = 0; i < 20; ++i) {
      h.pastPos = c.pastPos;
      Vec2 d = h.ChangeDir(m.GetNode(), c.dir);
      ASSERT_TRUE(std::isfinite(d.x) && std::isfinite(d.y));
      EXPECT_NEAR(d.Length(), 1.0f, 1e-5f);
      EXPECT_EQ(d.x < 0 ? -1 : +1, c.wantSignX);
      EXPECT_EQ(d.y < 0 ? -1 : +1, c.wantSignY);
    }
  }
}

TEST_F(HeroTest, ContactWithAMonsterHitsAndBouncesAndAWallOnlyBounces) {
  // With every chance at -1 no skill can be released, so the damage is exactly one hit of 100 and
  // the effect area holds nothing but the flash.
  fc->skillRoundProb = fc->skillRowColProb = fc->skillRowProb = fc->skillColProb = fc->skillXRowColProb = -1;
  Monster& m = AddMonster({0, 100}, 1000);
  Hero& h = PlaceHero({0, 20}, {0, 1});  // 40 below the monster's lower edge, moving up
  Frames(4);
  // Four frames of contact must still cost a single hit: 1000 - 100 = 900.
  EXPECT_EQ(m.hpNow, 900);
  EXPECT_LT(h.dir.y, 0);
  EXPECT_EQ(Alive(fc->effectArea).size(), 1u);  // the hit flash
  ASSERT_EQ(Alive(fc->hurtArea).size(), 1u);

  // The wall's right side is at -290 and the hero's left side at -270, so a gap of 20 closes in
  // the second of the four frames.
  AddWall({-300, 0}, {20, 720});
  Hero& w = PlaceHero({-250, 0}, {-1, 0});
  Frames(4);
  EXPECT_GT(w.dir.x, 0);
  EXPECT_EQ(m.hpNow, 900);
}

TEST_F(HeroTest, AHeroOutsideTheFieldTurnsBackTowardsTheCentre) {
  Hero& h = PlaceHero({370, 0}, {1, 0});
  Frame();
  // Towards a point within 200 of the centre: left, and no steeper than 200 / 170.
  EXPECT_LT(h.dir.x, 0);
  // The target point has x of at most 200, so from 370 the hero goes at least 170 to the left, and
  // at most 200 up or down.
  EXPECT_LE(std::fabs(h.dir.y / h.dir.x), 200.0f / 170.0f);

  // With no walls at all it keeps coming back: never more than one step beyond the edge.
  const float step = h.speed * kFrame;
  // 1200 frames are 20 seconds of play. The limit is 360 + 16.7, since a hero may cross the edge
  // within one step before it turns back.
  for (int i = 0; i < 1200; ++i) {
    Frame();
    ASSERT_LE(std::fabs(h.GetNode().position.x), 360 + step + 1e-3f);
    ASSERT_LE(std::fabs(h.GetNode().position.y), 360 + step + 1e-3f);
  }
}

TEST_F(HeroTest, AttackHurtShowsFlashAndNumberAndAKillStillShowsIt) {
  Monster& m = AddMonster({40, 100}, 250);
  Node& target = m.GetNode();
  fc->AttackHurt(target, 150);
  EXPECT_EQ(m.hpNow, 100);

  auto flashes = Alive(fc->effectArea);
  ASSERT_EQ(flashes.size(), 1u);
  Node& flash = *flashes[0];
  // The flash is offset at random by up to a quarter of the monster's size, 30 units on either
  // axis, with a little slack for float rounding.
  EXPECT_LE(std::fabs(flash.position.x - 40), 0.25f * 120 + 1e-4f);
  EXPECT_LE(std::fabs(flash.position.y - 100), 0.25f * 120 + 1e-4f);
  EXPECT_EQ(flash.rotation, std::floor(flash.rotation));
  EXPECT_GE(flash.rotation, 0);
  EXPECT_LT(flash.rotation, 360);

  fc->AttackHurt(target, 12345);  // kills it, in the same frame: one number shows both hits
  EXPECT_FALSE(target.IsAlive());
  auto numbers = Alive(fc->hurtArea);
  ASSERT_EQ(numbers.size(), 1u);
  // The number starts 0.4 of the monster's height above its middle: 100 + 48 = 148.
  EXPECT_EQ(numbers[0]->position, Vec2(40, 100 + 0.4f * 120));
  Frame();
  // Both hits add up in one number, 150 + 12345 = 12495, although the monster died on the second.
  EXPECT_EQ(TextOf(numbers[0]), fc->ChangeLongNumToStringK(150 + 12345));
}

TEST_F(HeroTest, FlashAndNumberAnimateAndRemoveThemselves) {
  fc->ShowHitEffect({0, 0});
  fc->ShowHurt({0, 0}, 7);
  Node& flash = *Alive(fc->effectArea).at(0);
  Node& number = *Alive(fc->hurtArea).at(0);
  // Ids are taken now because both nodes free themselves later, and the checks at the end must not
  // touch them.
  const uint64_t flashId = flash.Id(), numberId = number.Id();
  HurtShow& show = *number.GetBehaviour<HurtShow>();
  Frame();
  EXPECT_EQ(flash.scale, Vec2(0, 0));  // the scale uses the time before this frame's step
  EXPECT_GE(show.xDir, -0.5f);
  EXPECT_LE(show.xDir, 0.5f);
  EXPECT_FLOAT_EQ(number.position.y, 150 * kFrame);
  Frame();
  // The second frame uses the time of one frame: 20 / 60, a scale of about 0.33.
  EXPECT_FLOAT_EQ(flash.scale.x, 20 * kFrame);
  Frames(9);  // 11 frames
  ASSERT_NE(engine.GetScene().FindById(flashId), nullptr);
  // That makes 13 frames, about 0.217 s.
  Frames(2);  // past 0.2 s
  EXPECT_EQ(engine.GetScene().FindById(flashId), nullptr);
  Frames(1);  // 14 frames
  ASSERT_NE(engine.GetScene().FindById(numberId), nullptr);
  // A copy, because the node is freed within the next frames. After 14 frames the number has risen
  // 35 units and drifted at most 17.5 to either side.
  const Vec2 last = number.position;
  EXPECT_NEAR(last.y, 150 * kFrame * 14, 1e-3f);
  EXPECT_LE(std::fabs(last.x), 0.5f * 150 * kFrame * 14 + 1e-3f);
  Frames(2);  // past 0.25 s: 37.5 up, at most 18.75 sideways
  EXPECT_EQ(engine.GetScene().FindById(numberId), nullptr);
}

}  // namespace
