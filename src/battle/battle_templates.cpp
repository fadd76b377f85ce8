// SPDX-License-Identifier: MIT
#include "battle/battle_templates.h"

#include "battle/death_effect.h"
#include "battle/drop.h"
#include "battle/hero.h"
#include "battle/hit_effect.h"
#include "battle/hurt_show.h"
#include "battle/monster.h"
#include "battle/skill_effects.h"
#include "platform/scene/scene.h"
#include "screen/looks.h"

namespace {
// Builds the battle's node templates by pairing a look function with the one behaviour that drives
// the node. With turns such a pair into a builder, and RegisterBattleTemplates hands the builders
// to the scene under their template names. The tags set here are what other code goes by: a hero's
// trigger handler tests for "Monster", and the reward code gathers nodes tagged "Drop".
template <class B>
platform::TemplateBuilder With(void (*look)(platform::Node&), const char* tag = "") {
  // The builder is used after With has returned and holds just the two pointers, so a tag must
  // outlive it, as a string literal does.
  return [look, tag](platform::Node& n) {
    look(n);
    if (*tag) n.tag = tag;
    n.AddBehaviour<B>();
  };
}
}  // namespace

void RegisterBattleTemplates(platform::Scene& scene) {
  // The effects and numbers of a hit come and go by the hundred a second at a peak: pooled.
  scene.RegisterTemplate(templates::kHero, With<Hero>(screen::LookHero, "Hero"));
  scene.RegisterTemplate(templates::kMonster, With<Monster>(screen::LookMonster, "Monster"));
  // A boss shares the monsters' behaviour and tag, so heroes hit it and bounce off it in the same
  // way.
  scene.RegisterTemplate(templates::kBoss, With<Monster>(screen::LookBoss, "Monster"));
  scene.RegisterPooledTemplate(templates::kHitEffect, With<HitEffect>(screen::LookHitEffect));
  scene.RegisterPooledTemplate(templates::kMonsterDeath, With<DeathEffect>(screen::LookMonsterDeath));
  scene.RegisterPooledTemplate(templates::kHurtShow, With<HurtShow>(screen::LookHurtShow));
  scene.RegisterPooledTemplate(templates::kRoundEffect, With<RoundEffect>(screen::LookRoundEffect));
  scene.RegisterPooledTemplate(templates::kRowColEffect, With<RowColEffect>(screen::LookRowColEffect));
  scene.RegisterPooledTemplate(templates::kRowEffect, With<RowEffect>(screen::LookRowEffect));
  scene.RegisterPooledTemplate(templates::kColEffect, With<ColEffect>(screen::LookColEffect));
  scene.RegisterPooledTemplate(templates::kXRowColEffect, With<XRowColEffect>(screen::LookXRowColEffect));
  scene.RegisterTemplate(templates::kDrop, With<Drop>(screen::LookDrop, "Drop"));
}
