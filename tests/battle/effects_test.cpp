// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "battle/hit_effect.h"
#include "battle/hurt_show.h"
#include "battle/skill_effects.h"
#include "battle_fixture.h"

namespace {

using platform::Node;
using platform::Vec2;

// Checks the five hero skill effects, from the attack that releases them to the frame in which
// they vanish. EffectLook gives a node the collider, picture and behaviour of an effect, and the
// fixture registers it as a template, so effects released by fc->Attack can really touch monsters
// in the simulated frames. Tests set the release chances on the shared FightControl, attack or
// instantiate, step frames, then read the effects back through Effects() or the monster's hit
// points. The order matters: chances and beam counts must be set before the attack, and hit points
// are read after the frames in which contact happens.
template <class E>
void EffectLook(Node& n, Vec2 box, bool pictureOnChild = false) {
  // The node size and the collider size are set separately and kept equal here, so the touching
  // area matches the box given by the caller.
  n.size = box;
  n.collider.emplace();
  n.collider->size = box;
  n.collider->category = layers::kEffect;
  // The mask names monsters alone, so effects are not set to react to heroes, walls or one
  // another.
  n.collider->mask = layers::kMonster;
  if (pictureOnChild)
    n.GetScene().CreateNode(n, "SpriteObj").sprite.emplace();
  else
    n.sprite.emplace();
  n.AddBehaviour<E>();
}

class EffectsTest : public battle_test::BattleFixture {
 protected:
  EffectsTest() {
    platform::Scene& scene = engine.GetScene();
    scene.RegisterTemplate(templates::kHitEffect, [](Node& n) { n.AddBehaviour<HitEffect>(); });
    scene.RegisterTemplate(templates::kHurtShow, [](Node& n) {
      n.text.emplace();
      n.AddBehaviour<HurtShow>();
    });
    scene.RegisterTemplate(templates::kRoundEffect, [](Node& n) { EffectLook<RoundEffect>(n, {160, 160}); });
    scene.RegisterTemplate(templates::kRowColEffect, [](Node& n) { EffectLook<RowColEffect>(n, {60, 30}); });
    scene.RegisterTemplate(templates::kXRowColEffect, [](Node& n) { EffectLook<XRowColEffect>(n, {40, 40}); });
    // Rows and columns share the same 720 by 40 box; a column becomes vertical through a rotation
    // of 90 degrees, not through a box of its own.
    scene.RegisterTemplate(templates::kRowEffect, [](Node& n) { EffectLook<RowEffect>(n, {720, 40}, true); });
    scene.RegisterTemplate(templates::kColEffect, [](Node& n) { EffectLook<ColEffect>(n, {720, 40}, true); });
    // The caster is a plain node with the hero tag and no Hero behaviour. It stays where a test
    // puts it, and attacks happen when the test calls fc->Attack.
    caster = &scene.CreateNode(*fc->heroArea, "caster");
    caster->tag = "Hero";
    fc->heroAtk = 10;
    // All chances start at zero, so a test sees just the effects whose chance it raises.
    NoSkills();
    for (float* m : {&fc->skillRoundHurtMultiple, &fc->skillRowColHurtMultiple, &fc->skillRowHurtMultiple,
                     &fc->skillColHurtMultiple, &fc->skillXRowColHurtMultiple})
      *m = 3;
    // The three range multiples differ on purpose for the scale checks: an effect that took its
    // neighbour's multiple would show 1.2 where 1.3 is expected.
    fc->skillRoundRangeMultiple = 1.3f;
    fc->skillRowColRangeMultiple = 1.2f;
    fc->skillXRowColRangeMultiple = 1.1f;
    fc->skillRowNum = fc->skillColNum = 3;
    fc->settingShowSkillEffect = 1;
  }

  void NoSkills() {
    for (float* p : Chances()) *p = 0;
  }
  // Returns pointers into fc, so writing through them changes the live chances; NoSkills and the
  // tests set the five fields in one loop this way.
  std::vector<float*> Chances() {
    return {&fc->skillRoundProb, &fc->skillRowColProb, &fc->skillRowProb, &fc->skillColProb, &fc->skillXRowColProb};
  }
  // The default of 1e6 hit points outlasts the attacks in these tests: 200 hits of 10 take off
  // just 2000, so the target never dies halfway.
  Monster& AddMonster(Vec2 pos, double hp = 1e6) {
    Node& n = engine.GetScene().Instantiate(templates::kMonster, *fc->monsterArea, pos);
    Monster& m = *n.GetBehaviour<Monster>();
    m.Init(*fc, "monster_a", false, hp, 1);
    return m;
  }
  // Live effects by template name.
  std::map<std::string, std::vector<Node*>> Effects() const {
    // Hit flashes live in the same area as the effects and are left out, because every attack adds
    // them. Nodes under one name keep the order of the area's children, and the direction tables
    // below rely on that order matching the release order.
    std::map<std::string, std::vector<Node*>> out;
    for (auto& c : fc->effectArea->Children())
      if (c->IsAlive() && c->name != templates::kHitEffect) out[c->name].push_back(c.get());
    return out;
  }
  template <class E>
  E& Make(const char* templateName, Vec2 pos) {
    return *engine.GetScene().Instantiate(templateName, *fc->effectArea, pos).GetBehaviour<E>();
  }

  Node* caster = nullptr;
};

// Caster and monster stand at different points so that the position checks can tell which one an
// effect started from.
TEST_F(EffectsTest, ChanceOneReleasesEverySkillWithItsValues) {
  caster->position = {50, -100};
  Monster& m = AddMonster({-40, 120});
  for (float* p : Chances()) *p = 1;
  fc->Attack(*caster, m.GetNode());
  // No frame has run yet, so just the direct hit of 10 counts; the effects exist but have not
  // touched anything.
  EXPECT_EQ(m.hpNow, 1e6 - 10);

  auto fx = Effects();
  // These sizes are asserted, not just expected, because the code below indexes into the lists and
  // would read past an empty one.
  ASSERT_EQ(fx["RoundEffect"].size(), 1u);
  ASSERT_EQ(fx["RowColEffect"].size(), 4u);
  ASSERT_EQ(fx["RowEffect"].size(), 3u);
  ASSERT_EQ(fx["ColEffect"].size(), 3u);
  ASSERT_EQ(fx["XRowColEffect"].size(), 8u);

  auto& round = *fx["RoundEffect"][0]->GetBehaviour<RoundEffect>();
  EXPECT_EQ(round.GetNode().position, caster->position);
  // Damage is fixed at release as heroAtk times the multiple: 10 x 3 = 30.
  EXPECT_EQ(round.hurt, 30);
  EXPECT_EQ(round.angleSpeed, 1800);
  EXPECT_EQ(round.lastTime, 0.2f);
  EXPECT_EQ(round.GetNode().scale, Vec2(1.3f, 1.3f));

  struct Cut {
    int32_t x, y;
    float angle;
  };
  // Rows follow release order: right, left, up, down. Left must be exactly -180; a rotation of 180
  // looks the same but fails the comparison.
  const Cut cross[] = {{1, 0, 0}, {-1, 0, -180}, {0, 1, 90}, {0, -1, -90}};
  for (size_t i = 0; i < 4; ++i) {
    auto& e = *fx["RowColEffect"][i]->GetBehaviour<RowColEffect>();
    EXPECT_EQ(e.GetNode().position, caster->position);
    EXPECT_EQ(e.dirX, cross[i].x);
    EXPECT_EQ(e.dirY, cross[i].y);
    EXPECT_EQ(e.GetNode().rotation, cross[i].angle);
    EXPECT_EQ(e.speed, 450);
    EXPECT_EQ(e.hurt, 30);
    EXPECT_EQ(e.GetNode().scale, Vec2(1.2f, 1.2f));
  }
  // The eight-way skill releases its four diagonals first and then the same cross as above.
  const Cut octa[] = {{1, 1, 45}, {-1, 1, 135},  {-1, -1, -135}, {1, -1, -45},
                      {1, 0, 0},  {-1, 0, -180}, {0, 1, 90},     {0, -1, -90}};
  for (size_t i = 0; i < 8; ++i) {
    auto& e = *fx["XRowColEffect"][i]->GetBehaviour<XRowColEffect>();
    EXPECT_EQ(e.dirX, octa[i].x);
    EXPECT_EQ(e.dirY, octa[i].y);
    EXPECT_EQ(e.GetNode().rotation, octa[i].angle);
    EXPECT_EQ(e.GetNode().scale, Vec2(1.1f, 1.1f));
  }
  for (Node* n : fx["ColEffect"]) EXPECT_EQ(n->rotation, 90);
  for (Node* n : fx["RowEffect"]) EXPECT_EQ(n->GetBehaviour<RowEffect>()->lastTime, 0.2f);
}

// Many attacks are needed because a release is random: a single quiet attack would prove little,
// while 200 in a row also show that the direct damage adds up to 2000.
TEST_F(EffectsTest, ChanceZeroReleasesNothing) {
  Monster& m = AddMonster({0, 0});
  for (int i = 0; i < 200; ++i) fc->Attack(*caster, m.GetNode());
  EXPECT_TRUE(Effects().empty());
  EXPECT_EQ(m.hpNow, 1e6 - 200 * 10);
}

TEST_F(EffectsTest, FirstBeamsLieOnTheStruckMonsterFurtherOnesOnWholeLines) {
  fc->skillRowProb = fc->skillColProb = 1;
  fc->skillRowNum = fc->skillColNum = 4;
  // The coordinates are fractional, while further beams lie on whole numbers. A first beam at y =
  // 123.25 can therefore only have taken its place from the monster.
  Monster& m = AddMonster({-37.5f, 123.25f});
  // Each round draws three further rows and three further columns, so 30 rounds test 180 random
  // positions against the range.
  for (int round = 0; round < 30; ++round) {
    fc->Attack(*caster, m.GetNode());
    auto fx = Effects();
    ASSERT_EQ(fx["RowEffect"].size(), 4u);
    ASSERT_EQ(fx["ColEffect"].size(), 4u);
    EXPECT_EQ(fx["RowEffect"][0]->position, Vec2(0, 123.25f));
    EXPECT_EQ(fx["ColEffect"][0]->position, Vec2(-37.5f, 0));
    for (size_t i = 1; i < 4; ++i) {
      float y = fx["RowEffect"][i]->position.y, x = fx["ColEffect"][i]->position.x;
      EXPECT_EQ(fx["RowEffect"][i]->position.x, 0);
      EXPECT_EQ(fx["ColEffect"][i]->position.y, 0);
      for (float v : {x, y}) {
        EXPECT_EQ(v, std::floor(v));
        EXPECT_GE(v, -280);
        EXPECT_LE(v, 279);
      }
    }
    // A beam would outlive the single frame between rounds, and the next count would then find 8
    // instead of 4.
    for (auto& [name, nodes] : fx)
      for (Node* n : nodes) engine.GetScene().Destroy(*n);
    Frame();
  }
}

// At 450 units per second a cut moves 7.5 per frame. It covers 315 in 42 frames and 300 in 40, and
// from x = 320 moving left it needs 635 / 7.5, so it is gone in frame 85. Diagonal cuts move at
// full speed on both axes, which is why they end as soon as straight ones. Timed effects last 12
// frames, checked at 11 and 13 to leave room for float rounding.
TEST_F(EffectsTest, EffectsEndAtTheirBoundsOrLifetime) {
  struct Case {
    const char* name;
    Vec2 from;
    int32_t dx, dy;
    int aliveAfter, goneAfter;  // frames of 1/60 s
  };
  const Case cases[] = {
      {templates::kRowColEffect, {0, 0}, 1, 0, 41, 42},  // 315 units in 0.7 s
      {templates::kRowColEffect, {0, 0}, 0, -1, 41, 42},
      {templates::kXRowColEffect, {0, 0}, -1, 1, 39, 40},  // 300 on each axis in 0.67 s
      {templates::kXRowColEffect, {0, 0}, 0, 1, 39, 40},
      {templates::kRowColEffect, {320, 10}, 1, 0, 0, 1},     // released beyond the bound, moving out
      {templates::kRowColEffect, {320, 10}, -1, 0, 84, 85},  // moving in: crosses the whole field
      {templates::kRoundEffect, {0, 0}, 0, 0, 11, 13},       // 0.2 s
      {templates::kRowEffect, {0, 0}, 0, 0, 11, 13},
      {templates::kColEffect, {0, 0}, 0, 0, 11, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.dx) + "," + std::to_string(c.dy));
    Node& n = engine.GetScene().Instantiate(c.name, *fc->effectArea, c.from);
    // The id is kept because the node itself is freed when the effect ends; looking it up by id
    // then gives null instead of touching freed memory.
    const uint64_t id = n.Id();
    // GetBehaviour gives null for a behaviour the node lacks, so these four tests pick the Init
    // that fits the template. CutEffect stands for both the cross and the eight-way cuts.
    if (auto* cut = n.GetBehaviour<CutEffect>()) cut->Init(*fc, 1, 1, c.dx, c.dy, 450, 1);
    if (auto* round = n.GetBehaviour<RoundEffect>()) round->Init(*fc, 1, 1, 1800, 0.2f, 1);
    if (auto* row = n.GetBehaviour<RowEffect>()) row->Init(*fc, 1, 0.2f, 1);
    if (auto* col = n.GetBehaviour<ColEffect>()) col->Init(*fc, 1, 0.2f, 1);
    Frames(c.aliveAfter);
    EXPECT_NE(engine.GetScene().FindById(id), nullptr);
    Frames(c.goneAfter - c.aliveAfter);
    EXPECT_EQ(engine.GetScene().FindById(id), nullptr);
    Frames(90);  // let the rest of this case go before the next
  }
}

TEST_F(EffectsTest, WhirlwindTurnsWithTime) {
  auto& round = Make<RoundEffect>(templates::kRoundEffect, {0, 0});
  round.Init(*fc, 1, 1, 1800, 0.2f, 1);
  // Three frames are 0.05 s, and 1800 degrees per second x 0.05 s = 90 degrees, well before the
  // effect's 0.2 s run out.
  Frames(3);
  EXPECT_NEAR(round.GetNode().rotation, 90, 1e-3f);
}

// The show setting may change nothing but the picture's visibility, so both settings run through
// the same damage checks.
TEST_F(EffectsTest, HiddenEffectsStillMoveAndHit) {
  struct Case {
    float FightControl::*chance;
    const char* name;
    int hits;  // each worth heroAtk x 3
  };
  const Case cases[] = {
      {&FightControl::skillRoundProb, templates::kRoundEffect, 1},
      {&FightControl::skillRowColProb, templates::kRowColEffect, 4},
      {&FightControl::skillRowProb, templates::kRowEffect, 1},
      {&FightControl::skillColProb, templates::kColEffect, 1},
      {&FightControl::skillXRowColProb, templates::kXRowColEffect, 8},
  };
  fc->skillRowNum = fc->skillColNum = 1;
  for (int show : {0, 1}) {
    fc->settingShowSkillEffect = show;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " show " + std::to_string(show));
      NoSkills();
      fc->*c.chance = 1;
      Monster& m = AddMonster({0, 0});
      fc->Attack(*caster, m.GetNode());
      // The list is copied out of the temporary map, which is gone at the end of this statement.
      auto released = Effects()[c.name];
      ASSERT_FALSE(released.empty());
      for (Node* n : released) {
        // Beams carry their picture on a child, the other effects on the node itself.
        Node* picture = n->Child("SpriteObj") ? n->Child("SpriteObj") : n;
        EXPECT_EQ(picture->sprite->visible, show != 0);
      }
      const Vec2 start = released.front()->position;
      // Two frames are enough for contact and still short of the shortest lifetime, so the
      // pointers in released remain valid below.
      Frames(2);
      // With four cuts the monster loses 10 + 4 x 30 = 130, with eight 10 + 8 x 30 = 250.
      EXPECT_EQ(m.hpNow, 1e6 - 10 - 30.0 * c.hits);
      if (c.name == templates::kRowColEffect) {
        EXPECT_NE(released.front()->position, start);
      }
      engine.GetScene().Destroy(m.GetNode());
      // The slowest effect here needs 42 frames and has had 2. Waiting 45 more clears the field,
      // so nothing left over hits the monster of the next case.
      Frames(45);
    }
  }
}

TEST_F(EffectsTest, EachCutHitsAMonsterOnceAndKeepsItsDamage) {
  fc->skillRowColProb = 1;
  Monster& here = AddMonster({0, 0});
  Monster& ahead = AddMonster({200, 0});
  fc->Attack(*caster, here.GetNode());
  fc->heroAtk = 1000;  // released cuts keep the damage they were made with
  // The cuts end after 42 frames, so 50 frames cover their whole flight, including the pass over
  // the monster 200 units away after about 27.
  Frames(50);
  EXPECT_EQ(here.hpNow, 1e6 - 10 - 4 * 30);  // all four start on it, each hits once
  EXPECT_EQ(ahead.hpNow, 1e6 - 30);          // the right-hand cut passes over it once
  EXPECT_TRUE(Effects().empty());
}

}  // namespace
