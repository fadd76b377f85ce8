// SPDX-License-Identifier: MIT
#include "battle/death_effect.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/scene/node.h"
#include "platform/scene/scene.h"

// Animates the puff by its age: Update turns nowTime into a share of showTime, sets scale and
// opacity from it, and destroys the node when the time is up.
void DeathEffect::Update(float frameTime) {
  // A showTime of 0 or less counts as finished, which avoids dividing by zero.
  const float t = showTime > 0 ? std::clamp(nowTime / showTime, 0.0f, 1.0f) : 1.0f;
  // Fast at first and easing out, like a burst of dust.
  const float grow = 1.0f - (1.0f - t) * (1.0f - t);
  // Halfway, grow is 0.75, so the default scale is 0.5 + 0.9 * 0.75 = 1.175.
  const float s = startScale + (endScale - startScale) * grow;
  platform::Node& node = GetNode();
  node.scale = {s, s};
  if (node.sprite) node.sprite->tint.a = static_cast<uint8_t>(std::lround(255.0f * (1.0f - t)));
  nowTime += frameTime;
  if (nowTime >= showTime) GetScene().Destroy(node);
}

void DeathEffect::DumpFields(nlohmann::json& out) const {
  out["showTime"] = showTime;
  out["nowTime"] = nowTime;
  out["startScale"] = startScale;
  out["endScale"] = endScale;
}
