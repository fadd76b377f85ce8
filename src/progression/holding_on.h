// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>

#include "platform/scene/behaviour.h"
#include "platform/scene/routine.h"

namespace platform {
class Node;
}
class FightControl;
class Language;

// The wait view: a spinner over the screen while a request or an advert payment the player started
// is outstanding. The backdrop dims the screen only after a second, so a quick answer never flashes;
// with it comes a card that says what is awaited. A request that takes longer can be given up.
class HoldingOn final : public platform::Behaviour {
 public:
  const char* TypeName() const override { return "HoldingOn"; }

  platform::Node* blackBgObj = nullptr;
  platform::Node* circleObj = nullptr;
  float nowTime = 0;
  float angleSpeed = 200;
  platform::Node* waitCardObj = nullptr;
  platform::Node* connectingText = nullptr;
  platform::Node* cancelButton = nullptr;
  platform::Node* cancelBtnText = nullptr;
  uint64_t waitingRoutine = 0;  // the request the player may give up; 0 = none (nothing to cancel)

  HoldingOn();
  ~HoldingOn() override;
  void Start() override;
  void Update(float frameTime) override;
  void DumpFields(nlohmann::json& out) const override;
  // Ends the awaited request as a failure: its routine then takes its own failure path.
  void ClickCancelBtn();

 private:
  std::unique_ptr<Language> ownedLanguage_;
};

namespace progression {

// Seconds before "Cancel" is offered.
inline constexpr float kWaitCancelAfter = 3;

// Lets the wait views now shown give up `request` (a routine waiting for the network).
void LetWaitViewCancel(FightControl& fc, platform::RoutineHandle request);

}  // namespace progression
