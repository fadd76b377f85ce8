// SPDX-License-Identifier: MIT
#include "battle/hero.h"
#include "battle/hurt_show.h"
#include "battle/monster.h"
#include "battle/skill_effects.h"
#include "game/fight_control.h"
#include "platform/scene/engine.h"
#include "platform/scene/node.h"
#include "screen/looks.h"

namespace {

constexpr platform::Vec2 kHeroStart{0, -175};
// Multiplied by the 0.2 lifetime below this gives 360, so changing either constant changes how far
// the effect turns during its life.
constexpr float kWhirlwindTurnSpeed = 1800;
constexpr float kSkillLifetime = 0.2f;
constexpr float kCutSpeed = 450;

// Further beams land on whole-number rows or columns across the field.
float RandomBeamLine(platform::Random& r) { return static_cast<float>(r.Range(-280, 280)); }

}  // namespace

// Rebuilds the whole squad from the current heroNum and heroSpd, so it has to be called again
// after either changes. The heroes all start from the same point.
void FightControl::InitHero() {
  if (!heroArea) return;
  platform::Scene& scene = GetScene();
  for (platform::Node* hero : heroArea->FindAllWithTag("Hero")) scene.Destroy(*hero);
  for (int32_t i = 0; i < heroNum; ++i) {
    platform::Node& n = scene.Instantiate(templates::kHero, *heroArea, kHeroStart);
    if (Hero* hero = n.GetBehaviour<Hero>()) hero->Init(*this, heroSpd);
  }
}

// Deals the direct hit, then rolls for each of five skills separately, so one hit may set off
// several or none. The rolls share one random stream, so reordering them changes every later draw.
void FightControl::Attack(platform::Node& caster, platform::Node& target) {
  // The target node must stay readable even if this hit kills its monster, because the first row
  // and column beams take their position from it.
  AttackHurt(target, heroAtk);
  if (!effectArea) return;
  platform::Scene& scene = GetScene();
  platform::Random& rand = Rand();
  const platform::Vec2 at = caster.position;

  if (rand.Value() <= skillRoundProb) {
    platform::Node& n = scene.Instantiate(templates::kRoundEffect, *effectArea, at);
    if (auto* e = n.GetBehaviour<RoundEffect>())
      e->Init(*this, heroAtk * static_cast<double>(skillRoundHurtMultiple), skillRoundRangeMultiple,
              kWhirlwindTurnSpeed, kSkillLifetime, settingShowSkillEffect);
  }

  if (rand.Value() <= skillRowColProb) {
    static constexpr int32_t kDirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    const double hurt = heroAtk * static_cast<double>(skillRowColHurtMultiple);
    // Each of the four cuts carries the full damage; it is not split between them.
    for (const auto& d : kDirs) {
      platform::Node& n = scene.Instantiate(templates::kRowColEffect, *effectArea, at);
      if (auto* e = n.GetBehaviour<RowColEffect>())
        e->Init(*this, hurt, skillRowColRangeMultiple, d[0], d[1], kCutSpeed, settingShowSkillEffect);
    }
  }

  if (rand.Value() <= skillRowProb) {
    const double hurt = heroAtk * static_cast<double>(skillRowHurtMultiple);
    // skillRowNum counts the beam through the target: 3 gives that one plus two on random rows.
    // Only the random ones use up a draw.
    for (int32_t i = 0; i < skillRowNum; ++i) {
      // The first beam always runs through the struck monster.
      const float y = i == 0 ? target.position.y : RandomBeamLine(rand);
      platform::Node& n = scene.Instantiate(templates::kRowEffect, *effectArea, {0, y});
      if (auto* e = n.GetBehaviour<RowEffect>()) e->Init(*this, hurt, kSkillLifetime, settingShowSkillEffect);
    }
  }

  if (rand.Value() <= skillColProb) {
    const double hurt = heroAtk * static_cast<double>(skillColHurtMultiple);
    for (int32_t i = 0; i < skillColNum; ++i) {
      // Same rule as the rows with the axes swapped: the first column goes through the target and
      // the beam is centred on y = 0.
      const float x = i == 0 ? target.position.x : RandomBeamLine(rand);
      platform::Node& n = scene.Instantiate(templates::kColEffect, *effectArea, {x, 0});
      if (auto* e = n.GetBehaviour<ColEffect>()) e->Init(*this, hurt, kSkillLifetime, settingShowSkillEffect);
    }
  }

  if (rand.Value() <= skillXRowColProb) {
    // Diagonals are passed as whole steps, not unit vectors: (1, 1) has a length of about 1.41,
    // against 1 for (1, 0).
    static constexpr int32_t kDirs[8][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    const double hurt = heroAtk * static_cast<double>(skillXRowColHurtMultiple);
    for (const auto& d : kDirs) {
      platform::Node& n = scene.Instantiate(templates::kXRowColEffect, *effectArea, at);
      if (auto* e = n.GetBehaviour<XRowColEffect>())
        e->Init(*this, hurt, skillXRowColRangeMultiple, d[0], d[1], kCutSpeed, settingShowSkillEffect);
    }
  }
}

// Applies one hit and its visuals. A target without a Monster behaviour loses no health but still
// gets the hit effect and the number.
void FightControl::AttackHurt(platform::Node& target, double hurt) {
  // Read before the damage: a killed monster still shows its number where it stood.
  const platform::Vec2 pos = target.position;
  const platform::Vec2 size = target.size;
  Monster* monster = target.GetBehaviour<Monster>();
  if (monster) monster->ShowHurtedAnim();
  platform::Random& rand = Rand();
  // The offsets keep the effect in the middle half of the target: on one 80 wide it lands at most
  // 20 from the centre. They are drawn before the rotation in ShowHitEffect, which uses the same
  // random stream.
  const float a = rand.Range(-0.25f, 0.25f);
  const float b = rand.Range(-0.25f, 0.25f);
  ShowHitEffect({pos.x + a * size.x, pos.y + b * size.y});
  // ChangeHp takes a signed change, so 50 damage is passed as -50.
  if (monster) monster->ChangeHp(-hurt);
  ShowHurt({pos.x, pos.y + 0.4f * size.y}, hurt, target.Id());
}

// Without an effect area it returns before drawing a rotation, so the random stream does not
// advance.
void FightControl::ShowHitEffect(platform::Vec2 pos) {
  if (!effectArea) return;
  platform::Node& n = GetScene().Instantiate(templates::kHitEffect, *effectArea, pos);
  n.rotation = static_cast<float>(Rand().Range(0, 360));
}

// Adds the hit to a number already noted for this monster and frame, or else makes a new one. An
// id of 0 means no monster: such a hit is neither merged nor noted.
void FightControl::ShowHurt(platform::Vec2 pos, double hurt, uint64_t monsterId) {
  if (!hurtArea) return;
  platform::Scene& scene = GetScene();
  // A scene without an engine has no frame count, so its hits are all filed under frame 0.
  const uint64_t frame = scene.HasEngine() ? GetEngine().FrameCount() : 0;
  if (monsterId != 0) {
    if (HurtShow* shared = damageNumbers_.SharedNumber(scene, monsterId, frame)) {
      shared->Add(hurt);
      // The number this hit would have had drew its drift at its start: the draw stays, so every
      // later random number of the battle is what it was.
      scene.QueueStart(*shared, HurtShow::kMergedHit);
      // No node is made on this path, so the id it would have taken is skipped to keep later ids
      // unchanged.
      scene.SkipId();
      return;
    }
  }
  // Asked before the new node is made, so the number cannot count itself as taking up the spot.
  const bool room = damageNumbers_.FreeSpot(*hurtArea, pos);
  platform::Node& n = scene.Instantiate(templates::kHurtShow, *hurtArea, pos);
  if (auto* show = n.GetBehaviour<HurtShow>()) {
    show->Init(*this, hurt);
    // A number with no room of its own would print over others: it lives its life unseen.
    show->shown = room;
  }
  // Noted even when hidden, so further hits on this monster in the same frame can join this number
  // instead of making more nodes.
  if (monsterId != 0) damageNumbers_.Note(monsterId, frame, n.Id());
}
