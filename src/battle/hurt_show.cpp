// SPDX-License-Identifier: MIT
#include "battle/hurt_show.h"

#include <nlohmann/json.hpp>

#include "game/fight_control.h"
#include "platform/scene/node_helpers.h"
#include "platform/scene/engine.h"
#include "platform/scene/node.h"
#include "ui/notation.h"

// Shows one damage total as text that climbs, drifts sideways and removes its own node when its
// time is up. Init sets the controller and first amount, Add raises the total, and Start writes
// the text and draws the drift. An Add before Start changes only the sum, since Start will write
// it; a later one rewrites the text at once.
void HurtShow::Init(FightControl& control, double hurtShown) {
  fightControl = &control;
  hurt = hurtShown;
}

void HurtShow::Add(double moreHurt) {
  hurt += moreHurt;
  if (Started()) ShowHurt();
}

void HurtShow::ShowHurt() {
  if (!shown) {
    platform::SetText(&GetNode(), "");
    return;
  }
  platform::SetText(&GetNode(),
                    fightControl ? fightControl->ChangeLongNumToStringK(hurt) : ChangeLongNumToStringK(hurt));
}

void HurtShow::Start() {
  ShowHurt();
  xDir = GetEngine().GetDevice().Rand().Range(-0.5f, 0.5f);
}

void HurtShow::StartQueued(uint32_t ticket) {
  // The value is thrown away; only the generator's step matters, so later draws come out as if
  // this hit had its own number.
  if (ticket == kMergedHit) (void)GetEngine().GetDevice().Rand().Range(-0.5f, 0.5f);
}

void HurtShow::Update(float frameTime) {
  platform::Vec2& pos = GetNode().position;
  // With the defaults a number climbs about 150 * 0.25 = 37.5 units and drifts at most half of
  // that.
  pos.x += speed * frameTime * xDir;
  pos.y += speed * frameTime;
  nowTime += frameTime;
  if (nowTime >= showTime) GetScene().Destroy(GetNode());
}

void HurtShow::DumpFields(nlohmann::json& out) const {
  out["fightControl"] = fightControl ? fightControl->GetNode().Path() : std::string();
  out["hurt"] = hurt;
  out["xDir"] = xDir;
  out["showTime"] = showTime;
  out["nowTime"] = nowTime;
  out["speed"] = speed;
  out["shown"] = shown;
}
