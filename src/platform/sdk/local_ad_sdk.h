// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/ad_sdk.h"
#include "platform/sdk/event_log.h"
#include "platform/sdk/local_ad_modes.h"

namespace platform::sdk {

// A rewarded-video SDK that serves its own "video": loading takes a while (measured in the time
// given to Poll) and needs the network; a shown advert counts down on the presenter, ends and
// earns its reward when the countdown reaches 0 and closes when the user closes it. Without a
// presenter the video plays unseen and closes itself at the end. The load mode and the outcome
// pick the unhappy paths instead (no fill, a video closed early, a video that cannot play).
// Every call and callback is logged.
class LocalAdSdk final : public AdSdk {
 public:
  LocalAdSdk(std::shared_ptr<EventLog> log, bool euTraffic, std::function<bool()> networkReachable);

  void SetLoadLatency(double seconds) { loadLatency_ = seconds; }
  void SetVideoSeconds(int seconds) { videoSeconds_ = seconds < 1 ? 1 : seconds; }
  void SetLoadMode(AdLoadMode mode) { loadMode_ = mode; }
  // Applies to the adverts shown from now on.
  void SetOutcome(AdOutcome outcome) { outcome_ = outcome; }

  void Init(const std::string& appId, const std::string& appKey) override;
  bool IsEuTraffic() const override;
  int ConsentLevel() const override;
  void ShowConsentDialog() override;
  void SetListener(AdListener* listener) override;
  void Load(const std::string& placementId, const std::map<std::string, std::string>& extras = {}) override;
  bool IsReady(const std::string& placementId) const override;
  void Show(const std::string& placementId) override;
  void Discard(const std::string& placementId) override;
  void SetPresenter(AdPresenter* presenter) override;
  void UserClosed() override;
  void UserClicked() override;
  void Poll(double nowSeconds) override;

 private:
  enum class State { Idle, Loading, Ready, Showing };
  struct Placement {
    State state = State::Idle;
    std::optional<double> loadStartedAt;  // unset until a Poll has told the time
  };
  struct Playback {
    std::string placementId;
    AdOutcome outcome = AdOutcome::Reward;
    bool started = false;
    bool presented = false;  // open on presenter_
    double startedAt = 0;
    int countdown = 0;
    bool rewarded = false;
    bool closeRequested = false;
  };

  void Log(const char* call, const nlohmann::ordered_json& args) const;
  bool NetworkReachable() const { return !networkReachable_ || networkReachable_(); }
  // Callbacks wait for the next Poll, so the listener never runs inside a call of its own. `args`
  // go to the log with the callback's name.
  void Queue(std::function<void(AdListener&)> callback, const char* name, const nlohmann::ordered_json& args);
  void QueueLoadFailed(const std::string& placementId, const char* reason);
  void AdvanceLoads(double now);
  void AdvancePlayback(double now);
  void Close();

  std::shared_ptr<EventLog> log_;
  bool euTraffic_;
  std::function<bool()> networkReachable_;
  double loadLatency_ = 1.5;
  int videoSeconds_ = 5;
  AdLoadMode loadMode_ = AdLoadMode::Always;
  AdOutcome outcome_ = AdOutcome::Reward;
  bool initialized_ = false;
  int consentLevel_;
  AdListener* listener_ = nullptr;
  AdPresenter* presenter_ = nullptr;
  std::optional<double> lastPoll_;
  std::map<std::string, Placement> placements_;
  std::optional<Playback> playback_;
  std::vector<std::function<void()>> queued_;
};

}  // namespace platform::sdk
