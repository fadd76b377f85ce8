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
template <class B>
platform::TemplateBuilder With(void (*look)(platform::Node&), const char* tag = "") {
  return [look, tag](platform::Node& n) {
    look(n);
    if (*tag) n.tag = tag;
    n.AddBehaviour<B>();
  };
}
}  // namespace

void RegisterBattleTemplates(platform::Scene& scene) {
  scene.RegisterTemplate(templates::kHero, With<Hero>(screen::LookHero, "Hero"));
  scene.RegisterTemplate(templates::kMonster, With<Monster>(screen::LookMonster, "Monster"));
  scene.RegisterTemplate(templates::kBoss, With<Monster>(screen::LookBoss, "Monster"));
  scene.RegisterTemplate(templates::kHitEffect, With<HitEffect>(screen::LookHitEffect));
  scene.RegisterTemplate(templates::kMonsterDeath, With<DeathEffect>(screen::LookMonsterDeath));
  scene.RegisterTemplate(templates::kHurtShow, With<HurtShow>(screen::LookHurtShow));
  scene.RegisterTemplate(templates::kRoundEffect, With<RoundEffect>(screen::LookRoundEffect));
  scene.RegisterTemplate(templates::kRowColEffect, With<RowColEffect>(screen::LookRowColEffect));
  scene.RegisterTemplate(templates::kRowEffect, With<RowEffect>(screen::LookRowEffect));
  scene.RegisterTemplate(templates::kColEffect, With<ColEffect>(screen::LookColEffect));
  scene.RegisterTemplate(templates::kXRowColEffect, With<XRowColEffect>(screen::LookXRowColEffect));
  scene.RegisterTemplate(templates::kDrop, With<Drop>(screen::LookDrop, "Drop"));
}
