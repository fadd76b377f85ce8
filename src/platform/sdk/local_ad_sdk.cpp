#include "platform/sdk/local_ad_sdk.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <nlohmann/json.hpp>

namespace platform::sdk {

namespace {
constexpr const char* kSdk = "ads";
}  // namespace

LocalAdSdk::LocalAdSdk(std::shared_ptr<EventLog> log, bool euTraffic,
                       std::function<bool()> networkReachable)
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

void LocalAdSdk::Load(const std::string& placementId,
                      const std::map<std::string, std::string>& extras) {
  Log("load", {{"placementId", placementId}, {"extras", extras}});
  Placement& p = placements_[placementId];
  const auto fail = [&](const char* reason) {
    Queue([placementId, reason](AdListener& l) { l.OnLoadFailed(placementId, reason); },
          "onLoadFailed", placementId);
  };
  if (!initialized_) return fail("not initialised");
  if (p.state == State::Showing) return fail("an advert of this placement is playing");
  // A load already under way or done is not started again.
  if (p.state != State::Idle) return;
  if (!NetworkReachable()) return fail("no network");
  p.state = State::Loading;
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
  const bool ready = it != placements_.end() && it->second.state == State::Ready && !playback_;
  Log("show", {{"placementId", placementId}, {"played", ready}});
  if (!ready) return;
  it->second.state = State::Showing;
  playback_ = Playback{.placementId = placementId};
}

void LocalAdSdk::Discard(const std::string& placementId) {
  Log("discard", {{"placementId", placementId}});
  const auto it = placements_.find(placementId);
  if (it != placements_.end() && it->second.state != State::Showing) it->second = Placement{};
}

void LocalAdSdk::UserClosed() {
  Log("userClosed", nlohmann::ordered_json::object());
  if (playback_ && playback_->started) playback_->closeRequested = true;
}

void LocalAdSdk::Queue(std::function<void(AdListener&)> callback, const char* name,
                       std::string placementId) {
  queued_.push_back([this, callback = std::move(callback), name, id = std::move(placementId)] {
    Log(name, {{"placementId", id}});
    if (listener_ != nullptr) callback(*listener_);
  });
}

void LocalAdSdk::AdvanceLoads(double now) {
  for (auto& [id, p] : placements_) {
    if (p.state != State::Loading) continue;
    if (!p.loadStartedAt) p.loadStartedAt = now;
    if (now - *p.loadStartedAt < loadLatency_) continue;
    const std::string placementId = id;
    if (NetworkReachable()) {
      p.state = State::Ready;
      Queue([placementId](AdListener& l) { l.OnLoaded(placementId); }, "onLoaded", placementId);
    } else {
      p = Placement{};
      Queue([placementId](AdListener& l) { l.OnLoadFailed(placementId, "no network"); },
            "onLoadFailed", placementId);
    }
  }
}

void LocalAdSdk::AdvancePlayback(double now) {
  if (!playback_) return;
  Playback& play = *playback_;
  const std::string placementId = play.placementId;
  if (!play.started) {
    play.started = true;
    play.startedAt = now;
    play.countdown = videoSeconds_;
    if (presenter_ != nullptr) presenter_->Open(videoSeconds_);
    Queue([placementId](AdListener& l) { l.OnStarted(placementId); }, "onStarted", placementId);
  } else if (play.closeRequested) {
    // The user pressed close while the countdown still showed what it showed: no late reward.
    return Close();
  }
  const int left = std::max(0, static_cast<int>(std::ceil(videoSeconds_ - (now - play.startedAt))));
  if (left != play.countdown) {
    play.countdown = left;
    if (presenter_ != nullptr) presenter_->SetCountdown(left);
  }
  if (left == 0 && !play.rewarded) {
    play.rewarded = true;
    Queue([placementId](AdListener& l) { l.OnRewardEarned(placementId); }, "onRewardEarned",
          placementId);
    if (presenter_ == nullptr) Close();
  }
}

void LocalAdSdk::Close() {
  const std::string placementId = playback_->placementId;
  const bool rewarded = playback_->rewarded;
  playback_.reset();
  placements_[placementId] = Placement{};
  if (presenter_ != nullptr) presenter_->Close();
  queued_.push_back([this, placementId, rewarded] {
    Log("onClosed", {{"placementId", placementId}, {"rewarded", rewarded}});
    if (listener_ != nullptr) listener_->OnClosed(placementId, rewarded);
  });
}

void LocalAdSdk::Poll(double nowSeconds) {
  lastPoll_ = nowSeconds;
  AdvanceLoads(nowSeconds);
  AdvancePlayback(nowSeconds);
  // What the listener asks for now (a new load after a close) is answered on a later Poll.
  auto due = std::exchange(queued_, {});
  for (auto& callback : due) callback();
}

}  // namespace platform::sdk
