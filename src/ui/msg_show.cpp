// SPDX-License-Identifier: MIT
#include "ui/msg_show.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/render/text_metrics.h"
#include "platform/scene/binding.h"
#include "platform/scene/node_helpers.h"
#include "platform/scene/node.h"
#include "platform/scene/scene.h"
#include "screen/looks.h"

// Fills a floating message's label, fits its pill to the measured words, and moves it each frame
// until its lifetime runs out. Init has to come first, since it finds the label that Words reads
// later; a layout without that child uses the message's own node. Refresh restarts the lifetime
// and holds the rise, while lift is still worked off.
void MsgShow::Init(const std::string& text) {
  msgText = platform::FindNeeded(GetNode(), "MsgText");
  platform::Node& label = msgText ? *msgText : GetNode();
  platform::SetText(&label, text);
  if (!label.text) return;
  // Without a font nothing is drawn anyway; the look's own size stays.
  const std::optional<platform::Vec2> words = platform::MeasureText(*label.text, screen::kMsgTextMeasureWidth);
  if (words) screen::FitMsgShow(GetNode(), label, *words);
}

void MsgShow::Refresh() {
  nowTime = 0;
  holdTime = kRefreshHold;
}

const std::string& MsgShow::Words() const {
  static const std::string kNone;
  const platform::Node* label = msgText ? msgText : &GetNode();
  return label->text ? label->text->content : kNone;
}

float MsgShow::Height() const { return GetNode().size.y; }

void MsgShow::Update(float frameTime) {
  float rise = 0;
  if (holdTime > 0)
    holdTime = std::max(0.0f, holdTime - frameTime);
  else
    rise = speed * frameTime;
  // Quick at first, so a pushed message is out of the way within a few frames.
  const float push = std::min(lift, std::max(kPushSpeed * frameTime, 12 * lift * frameTime));
  // Above a lift of 75 the proportional term wins: 100 in a 0.02 s frame moves 24, not 18. The min
  // caps the last step, so lift ends at 0.
  lift -= push;
  GetNode().position.y += rise + push;
  nowTime += frameTime;
  if (nowTime >= showTime) GetScene().Destroy(GetNode());
}

void MsgShow::DumpFields(nlohmann::json& out) const {
  out["showTime"] = showTime;
  out["nowTime"] = nowTime;
  out["speed"] = speed;
  out["lift"] = lift;
  out["holdTime"] = holdTime;
}
