// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "platform/sdk/ad_sdk.h"

class FightControl;

// Receives the rewarded-video callbacks. It changes no game state itself: a reward only starts the
// controller's reward routine, which pays on the game's own frames.
class AdCallbackListener final : public platform::sdk::AdListener {
 public:
  explicit AdCallbackListener(FightControl& fightControl) : fightControl(&fightControl) {}

  void OnLoaded(const std::string& placementId) override;
  void OnLoadFailed(const std::string& placementId, const std::string& reason) override;
  void OnStarted(const std::string& placementId) override;
  void OnEnded(const std::string& placementId) override;
  void OnPlayFailed(const std::string& placementId, const std::string& reason) override;
  void OnClosed(const std::string& placementId, bool rewarded) override;
  void OnClicked(const std::string& placementId) override;
  void OnRewardEarned(const std::string& placementId) override;

  FightControl* fightControl;
};
