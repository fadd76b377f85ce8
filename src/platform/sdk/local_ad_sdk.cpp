// SPDX-License-Identifier: MIT
#include "platform/sdk/local_ad_sdk.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <nlohmann/json.hpp>

namespace platform::sdk {

namespace {
// Simulates rewarded adverts with a small state machine per placement, stepped by Poll. Load moves
// a placement from Idle to Loading, AdvanceLoads makes it Ready or Idle again, and Show marks it
// Showing and creates the single playback, which AdvancePlayback runs until Close resets both.
// Listener callbacks are queued and run at the end of Poll, while presenter calls happen at once
// during the playback step. Init has to come before Load, or the load is answered with a failure.
constexpr const char* kSdk = "ads";
constexpr const char* kPlayFailed = "the video could not be played";
}  // namespace

LocalAdSdk::LocalAdSdk(std::shared_ptr<EventLog> log, bool euTraffic, std::function<bool()> networkReachable)
    : log_(std::move(log)),
      euTraffic_(euTraffic),
      networkReachable_(std::move(networkReachable)),
      // Outside the EU no consent is asked for, so the level counts as given.
      consentLevel_(euTraffic ? kConsentUnknown : kConsentPersonalised) {}

void LocalAdSdk::Log(const char* call, const nlohmann::ordered_json& args) const {
  if (log_) log_->Record(kSdk, call, args);
}

void LocalAdSdk::Init(const std::string& appId, const std::string& appKey) {
  Log("init", {{"appId", appId}, {"appKey", Redact(appKey)}});
  initialized_ = true;
}

bool LocalAdSdk::IsEuTraffic() const {
  Log("isEuTraffic", {{"result", euTraffic_}});
  return euTraffic_;
}

int LocalAdSdk::ConsentLevel() const {
  Log("consentLevel", {{"result", consentLevel_}});
  return consentLevel_;
}

void LocalAdSdk::ShowConsentDialog() {
  Log("showConsentDialog", nlohmann::ordered_json::object());
  // The local dialog is answered at once, with the cautious choice.
  consentLevel_ = kConsentNonPersonalised;
  Log("consentAnswered", {{"level", consentLevel_}});
}

void LocalAdSdk::SetListener(AdListener* listener) {
  Log("setListener", {{"set", listener != nullptr}});
  listener_ = listener;
}

void LocalAdSdk::Load(const std::string& placementId, const std::map<std::string, std::string>& extras) {
  Log("load", {{"placementId", placementId}, {"extras", extras}});
  Placement& p = placements_[placementId];
  // A failure only queues the answer and leaves the placement's state alone, so a refused load
  // does not disturb an advert that is playing.
  const auto fail = [&](const char* reason) { QueueLoadFailed(placementId, reason); };
  if (!initialized_) return fail("not initialised");
  if (p.state == State::Showing) return fail("an advert of this placement is playing");
  // A load already under way or done is not started again.
  if (p.state != State::Idle) return;
  if (!NetworkReachable()) return fail("no network");
  p.state = State::Loading;
  // Before the first Poll this stays unset, and AdvanceLoads starts the clock at the first time it
  // is given.
  p.loadStartedAt = lastPoll_;
}

bool LocalAdSdk::IsReady(const std::string& placementId) const {
  const auto it = placements_.find(placementId);
  const bool ready = it != placements_.end() && it->second.state == State::Ready;
  Log("isReady", {{"placementId", placementId}, {"result", ready}});
  return ready;
}

void LocalAdSdk::Show(const std::string& placementId) {
  const auto it = placements_.find(placementId);
  // One video plays at a time across all placements; a second ready advert is refused and stays
  // Ready.
  const bool ready = it != placements_.end() && it->second.state == State::Ready && !playback_;
  Log("show", {{"placementId", placementId}, {"played", ready}});
  if (!ready) return;
  it->second.state = State::Showing;
  playback_ = Playback{.placementId = placementId, .outcome = outcome_};
}

void LocalAdSdk::Discard(const std::string& placementId) {
  Log("discard", {{"placementId", placementId}});
  const auto it = placements_.find(placementId);
  // Resetting a Loading placement cancels the load without a callback. A Showing one is left for
  // Close to reset.
  if (it != placements_.end() && it->second.state != State::Showing) it->second = Placement{};
}

// A video already running is not reopened on the new presenter. One not yet started opens on
// whichever presenter is set at its first step.
void LocalAdSdk::SetPresenter(AdPresenter* presenter) {
  // A presenter that goes away takes the advert it showed with it: the video plays on unseen.
  if (playback_ && presenter != presenter_) playback_->presented = false;
  presenter_ = presenter;
}

void LocalAdSdk::UserClosed() {
  Log("userClosed", nlohmann::ordered_json::object());
  // The request is only noted here; the next Poll closes the video.
  if (playback_ && playback_->started) playback_->closeRequested = true;
}

void LocalAdSdk::UserClicked() {
  Log("userClicked", nlohmann::ordered_json::object());
  if (!playback_ || !playback_->started) return;
  // The callback needs its own copy of the id, because the next Poll may close the playback before
  // it runs the queue.
  const std::string placementId = playback_->placementId;
  Queue([placementId](AdListener& l) { l.OnClicked(placementId); }, "onClicked", {{"placementId", placementId}});
}

void LocalAdSdk::Queue(std::function<void(AdListener&)> callback, const char* name,
                       const nlohmann::ordered_json& args) {
  // The listener is looked up at delivery, so one set after queuing still gets the callback, and
  // the log entry is written even without one. The name is held as a bare pointer and must outlive
  // the queue, as string literals do.
  queued_.push_back([this, callback = std::move(callback), name, args] {
    Log(name, args);
    if (listener_ != nullptr) callback(*listener_);
  });
}

void LocalAdSdk::QueueLoadFailed(const std::string& placementId, const char* reason) {
  Queue([placementId, reason](AdListener& l) { l.OnLoadFailed(placementId, reason); }, "onLoadFailed",
        {{"placementId", placementId}, {"reason", reason}});
}

void LocalAdSdk::AdvanceLoads(double now) {
  for (auto& [id, p] : placements_) {
    if (p.state != State::Loading) continue;
    if (!p.loadStartedAt) p.loadStartedAt = now;
    // With a latency of 1.5 and a start at 10.0, the first Poll at 11.5 or later settles the load.
    if (now - *p.loadStartedAt < loadLatency_) continue;
    const std::string placementId = id;
    // The ad network answers after the same round trip whether it has a video or not.
    const char* failure = !NetworkReachable() ? "no network" : loadMode_ == AdLoadMode::Never ? "no fill" : nullptr;
    if (failure == nullptr) {
      p.state = State::Ready;
      Queue([placementId](AdListener& l) { l.OnLoaded(placementId); }, "onLoaded", {{"placementId", placementId}});
    } else {
      // Back to Idle, so that a later Load can try again.
      p = Placement{};
      QueueLoadFailed(placementId, failure);
    }
  }
}

void LocalAdSdk::AdvancePlayback(double now) {
  if (!playback_) return;
  // This reference points into playback_, which Close resets, so nothing here may use it after
  // calling Close.
  Playback& play = *playback_;
  const std::string placementId = play.placementId;
  const nlohmann::ordered_json idArgs = {{"placementId", placementId}};
  if (!play.started) {
    play.started = true;
    play.startedAt = now;
    play.countdown = videoSeconds_;
    if (play.outcome == AdOutcome::Fail) {
      Queue([placementId](AdListener& l) { l.OnPlayFailed(placementId, kPlayFailed); }, "onPlayFailed",
            {{"placementId", placementId}, {"reason", kPlayFailed}});
      // The presenter was not opened, so Close leaves it alone and queues OnClosed with no reward
      // behind OnPlayFailed.
      return Close();
    }
    if (presenter_ != nullptr) {
      presenter_->Open(videoSeconds_);
      play.presented = true;
    }
    Queue([placementId](AdListener& l) { l.OnStarted(placementId); }, "onStarted", idArgs);
  } else if (play.closeRequested) {
    // The user pressed close while the countdown still showed what it showed: no late reward.
    return Close();
  }
  const double played = now - play.startedAt;
  // A 5-second video closes at the first Poll with 2.5 seconds or more played.
  if (play.outcome == AdOutcome::CloseEarly && played >= 0.5 * videoSeconds_) return Close();
  // Rounding up keeps 0 for the real end: 4.2 of 5 seconds played shows 1. A Poll that comes late,
  // at 6.3 seconds, is held at 0.
  const int left = std::max(0, static_cast<int>(std::ceil(videoSeconds_ - played)));
  if (left != play.countdown) {
    play.countdown = left;
    if (play.presented) presenter_->SetCountdown(left);
  }
  // The countdown stays at 0 while the video waits to be closed, so the flag keeps the reward from
  // being paid on every later Poll.
  if (left == 0 && !play.rewarded) {
    play.rewarded = true;
    if (play.presented) presenter_->RewardEarned();
    Queue([placementId](AdListener& l) { l.OnEnded(placementId); }, "onEnded", idArgs);
    Queue([placementId](AdListener& l) { l.OnRewardEarned(placementId); }, "onRewardEarned", idArgs);
  }
  // Nobody sees an unseen video's close button: it closes itself once it has paid.
  if (play.rewarded && !play.presented) Close();
}

void LocalAdSdk::Close() {
  const std::string placementId = playback_->placementId;
  const bool rewarded = playback_->rewarded;
  const bool presented = playback_->presented;
  // State is cleared before the presenter is told, so a UserClosed made from inside its Close
  // finds no playback. The fields needed afterwards are copied out first.
  playback_.reset();
  placements_[placementId] = Placement{};
  if (presented) presenter_->Close();
  Queue([placementId, rewarded](AdListener& l) { l.OnClosed(placementId, rewarded); }, "onClosed",
        {{"placementId", placementId}, {"rewarded", rewarded}});
}

void LocalAdSdk::Poll(double nowSeconds) {
  lastPoll_ = nowSeconds;
  AdvanceLoads(nowSeconds);
  AdvancePlayback(nowSeconds);
  // What the listener asks for now (a new load after a close) is answered on a later Poll.
  auto due = std::exchange(queued_, {});
  // Calls made by the listener add to the emptied queued_, not to the list being walked here.
  for (auto& callback : due) callback();
}

}  // namespace platform::sdk
