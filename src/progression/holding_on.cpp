#include "progression/holding_on.h"

#include <nlohmann/json.hpp>

#include "game/fight_control.h"
#include "platform/scene/node.h"
#include "platform/scene/node_helpers.h"
#include "platform/base/readable_float.h"
#include "platform/scene/scene.h"
#include "progression/progression_templates.h"

void HoldingOn::Update(float frameTime) {
  nowTime += frameTime;
  if (circleObj) circleObj->rotation = nowTime * angleSpeed;
  if (nowTime >= 1) platform::SetActive(blackBgObj, true);
}

void HoldingOn::DumpFields(nlohmann::json& out) const {
  out["nowTime"] = platform::ReadableFloat(nowTime);
  out["angleSpeed"] = platform::ReadableFloat(angleSpeed);
  out["blackBgShown"] = blackBgObj && blackBgObj->active;
}

void FightControl::ShowHoldingOnView() {
  if (holdingOnArea) GetScene().Instantiate(progression::templates::kHoldingOn, *holdingOnArea, {0, 0});
}

void FightControl::DeleteHoldingOnView() {
  if (!holdingOnArea) return;
  platform::Scene& scene = GetScene();
  for (platform::Node* view : holdingOnArea->FindAllWithTag("HoldingOn")) scene.Destroy(*view);
}
