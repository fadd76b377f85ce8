#include "ui/msg_show.h"

#include <nlohmann/json.hpp>

#include "platform/scene/binding.h"
#include "platform/scene/node_helpers.h"
#include "platform/scene/node.h"
#include "platform/scene/scene.h"

void MsgShow::Init(const std::string& text) {
  msgText = platform::FindNeeded(GetNode(), "MsgText");
  platform::SetText(msgText ? msgText : &GetNode(), text);
}

void MsgShow::Update(float frameTime) {
  GetNode().position.y += speed * frameTime;
  nowTime += frameTime;
  if (nowTime >= showTime) GetScene().Destroy(GetNode());
}

void MsgShow::DumpFields(nlohmann::json& out) const {
  out["showTime"] = showTime;
  out["nowTime"] = nowTime;
  out["speed"] = speed;
}
