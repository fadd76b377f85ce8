// SPDX-License-Identifier: MIT
#include "battle/hit_effect.h"

#include <nlohmann/json.hpp>

#include "platform/scene/node.h"
#include "platform/scene/scene.h"

void HitEffect::Update(float frameTime) {
  const float s = scaleSpeed * nowTime;
  GetNode().scale = {s, s};
  nowTime += frameTime;
  if (nowTime >= showTime) GetScene().Destroy(GetNode());
}

void HitEffect::DumpFields(nlohmann::json& out) const {
  out["showTime"] = showTime;
  out["nowTime"] = nowTime;
  out["scaleSpeed"] = scaleSpeed;
}
