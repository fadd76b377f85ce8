// SPDX-License-Identifier: MIT
#include "progression/holding_on.h"

#include <nlohmann/json.hpp>

#include "game/fight_control.h"
#include "platform/scene/engine.h"
#include "platform/scene/node.h"
#include "platform/scene/node_helpers.h"
#include "platform/base/readable_float.h"
#include "platform/scene/scene.h"
#include "progression/progression_templates.h"
#include "ui/language.h"

// Runs the wait view and gives FightControl the calls that show and remove it. Update drives
// everything from the time since opening: the spinner at once, the card after a second, the cancel
// button later and only while an attached routine still runs. LetWaitViewCancel attaches that
// routine, so it must follow ShowHoldingOnView.
HoldingOn::HoldingOn() = default;
HoldingOn::~HoldingOn() = default;

void HoldingOn::Start() {
  ownedLanguage_ = std::make_unique<Language>(GetEngine().GetDevice().SystemLanguage());
  platform::SetText(connectingText, ownedLanguage_->GetLanguageText("WaitConnecting"));
  platform::SetText(cancelBtnText, ownedLanguage_->GetLanguageText("GuideCancelBtn"));
}

void HoldingOn::Update(float frameTime) {
  nowTime += frameTime;
  // The angle comes from the total time, not from added steps: 1.5 seconds at 200 gives 300.
  if (circleObj) circleObj->rotation = nowTime * angleSpeed;
  if (nowTime >= 1) {
    platform::SetActive(blackBgObj, true);
    platform::SetActive(waitCardObj, true);
  }
  // Alone, the spinner keeps the middle; with the card it stands beside its words.
  if (circleObj) circleObj->position.x = platform::Showing(waitCardObj) ? -150.0f : 0.0f;
  // Checked again each frame, so the button goes away once the routine has ended.
  const bool cancellable = waitingRoutine != 0 && GetEngine().GetScheduler().IsRunning({waitingRoutine});
  platform::SetActive(cancelButton, cancellable && nowTime >= progression::kWaitCancelAfter);
}

void HoldingOn::ClickCancelBtn() {
  if (waitingRoutine == 0 || !platform::Showing(cancelButton)) return;
  platform::SetActive(cancelButton, false);
  // The routine resumes with a failed answer within this frame and takes the view down itself.
  GetEngine().GetScheduler().GiveUpExternal(waitingRoutine, "given up by the player");
  // Clearing the id keeps Update from offering the button again for a request already given up.
  waitingRoutine = 0;
}

void HoldingOn::DumpFields(nlohmann::json& out) const {
  out["nowTime"] = platform::ReadableFloat(nowTime);
  out["angleSpeed"] = platform::ReadableFloat(angleSpeed);
  out["blackBgShown"] = blackBgObj && blackBgObj->active;
  out["cancelShown"] = cancelButton && cancelButton->active;
}

void progression::LetWaitViewCancel(FightControl& fc, platform::RoutineHandle request) {
  if (!fc.holdingOnArea) return;
  // A view that already has a routine keeps it; only unattached ones take this request.
  for (platform::Node* view : fc.holdingOnArea->FindAllWithTag("HoldingOn"))
    if (auto* h = view->GetBehaviour<HoldingOn>(); h && h->waitingRoutine == 0) h->waitingRoutine = request.id;
}

void FightControl::ShowHoldingOnView() {
  if (holdingOnArea) GetScene().Instantiate(progression::templates::kHoldingOn, *holdingOnArea, {0, 0});
}

void FightControl::DeleteHoldingOnView() {
  if (!holdingOnArea) return;
  platform::Scene& scene = GetScene();
  // Removes every tagged view in the area, whichever request put it up.
  for (platform::Node* view : holdingOnArea->FindAllWithTag("HoldingOn")) scene.Destroy(*view);
}
