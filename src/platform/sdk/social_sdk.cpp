// SPDX-License-Identifier: MIT
#include "platform/sdk/social_sdk.h"

#include <utility>

#include <nlohmann/json.hpp>

namespace platform::sdk {

namespace {
// Plays the part of a social platform by recording calls in the event log under one name. Init
// only marks completion as pending and queues its callback; the next Poll sets the initialized
// state and runs the queue. A null log drops the records, but initialisation still completes.
constexpr const char* kSdk = "social";
}  // namespace

bool LocalSocialSdk::IsInitialized() const {
  if (log_) log_->Record(kSdk, "isInitialized", {{"result", initialized_}});
  return initialized_;
}

void LocalSocialSdk::Init(std::function<void()> onComplete) {
  if (log_) log_->Record(kSdk, "init", nlohmann::ordered_json::object());
  initPending_ = true;
  if (onComplete) onComplete_.push_back(std::move(onComplete));
}

void LocalSocialSdk::ActivateApp() {
  if (log_) log_->Record(kSdk, "activateApp", nlohmann::ordered_json::object());
}

void LocalSocialSdk::SetAutoLogAppEvents(bool enabled) {
  if (log_) log_->Record(kSdk, "setAutoLogAppEvents", {{"enabled", enabled}});
}

void LocalSocialSdk::SetAdvertiserIdCollection(bool enabled) {
  if (log_) log_->Record(kSdk, "setAdvertiserIdCollection", {{"enabled", enabled}});
}

void LocalSocialSdk::LogAppEvent(const std::string& name, std::optional<double> value,
                                 const std::map<std::string, std::string>& params) {
  if (!log_) return;
  // value starts as null so the key is present, in the same place, even when the caller gives
  // none.
  nlohmann::ordered_json args = {{"name", name}, {"value", nullptr}, {"params", params}};
  if (value) args["value"] = *value;
  log_->Record(kSdk, "logAppEvent", args);
}

void LocalSocialSdk::Poll() {
  // Several Init calls before one Poll share a single completion and one initComplete record, yet
  // each queued callback runs.
  if (!initPending_) return;
  initPending_ = false;
  initialized_ = true;
  if (log_) log_->Record(kSdk, "initComplete", nlohmann::ordered_json::object());
  // A completion may call Init again; that one completes on a later Poll.
  auto callbacks = std::exchange(onComplete_, {});
  for (auto& callback : callbacks) callback();
}

}  // namespace platform::sdk
