// SPDX-License-Identifier: MIT
#include "battle/monster.h"

#include <nlohmann/json.hpp>

#include "game/fight_control.h"
#include "platform/scene/animator.h"
#include "platform/scene/node.h"
#include "platform/base/random.h"
#include "platform/scene/scene.h"
#include "screen/looks.h"

void Monster::Init(FightControl& fc, const std::string& monsterSprite, bool boss, double hp, int64_t coins) {
  monsterSpriteObj = GetNode().Child("MonsterSprite");
  hpBar = GetNode().Child("HpBar");
  fightControl = &fc;
  hpMax = hp;
  hpNow = hp;
  isBoss = boss;
  coinAdd = coins;
  UpdateHpBar();
  if (monsterSpriteObj) {
    if (!monsterSpriteObj->sprite) monsterSpriteObj->sprite.emplace();
    monsterSpriteObj->sprite->picture = monsterSprite;
  }
  const float f = fc.Rand().Range(0.8f, 1.2f);
  GetNode().scale = {f, f};
}

void Monster::UpdateHpBar() {
  if (!hpBar || !hpBar->bar) return;
  hpBar->bar->fill = hpMax > 0 ? static_cast<float>(hpNow / hpMax) : 0.0f;
}

void Monster::ShowHurtedAnim() {
  if (!monsterSpriteObj) return;
  if (auto* animator = monsterSpriteObj->GetBehaviour<platform::Animator>()) animator->Play(monsterHurtedAnim);
}

void Monster::ChangeHp(double hurt) {
  if (!(hpNow > 0)) return;
  hpNow += hurt;
  if (hpNow <= 0) {
    hpNow = 0;
    MonsterDie();
  }
  // The node is only freed at the end of the frame, so the bar may still be touched after death.
  UpdateHpBar();
}

void Monster::MonsterDie() {
  platform::Node& node = GetNode();
  // The monster and drop areas share coordinates, so the local position is the burst point.
  const platform::Vec2 p = node.position;
  GetScene().Destroy(node);
  if (!fightControl) return;
  FightControl& fc = *fightControl;
  // Only a picture: it draws no random number and counts for nothing, so waves and drops are as
  // before. It takes the body's size, so a boss leaves a bigger puff.
  if (fc.effectArea) {
    platform::Node& puff = GetScene().Instantiate(templates::kMonsterDeath, *fc.effectArea, p);
    puff.size = {node.size.x * node.scale.x, node.size.y * node.scale.y};
  }
  if (isBoss) {
    fc.DropShow(ResourceType::Coin, coinAdd, 300, p, 300);
    fc.DropShow(ResourceType::Diamond, 3, 6, p, 50);
  } else {
    fc.DropShow(ResourceType::Coin, coinAdd, 6, p, 100);
    if (fc.Rand().Value() < 0.1f) fc.DropShow(ResourceType::Diamond, 1, 1, p, 100);
  }
  fc.MonsterDie(-1);
}

void Monster::DumpFields(nlohmann::json& out) const {
  out["monsterSpriteObj"] = monsterSpriteObj ? monsterSpriteObj->name : "";
  out["monsterHurtedAnim"] = monsterHurtedAnim;
  out["hpBar"] = hpBar ? hpBar->name : "";
  out["fightControl"] = fightControl != nullptr;
  out["hpMax"] = hpMax;
  out["hpNow"] = hpNow;
  out["coinAdd"] = coinAdd;
  out["isBoss"] = isBoss;
}
