// SPDX-License-Identifier: MIT
#include "platform/sdk/attribution_sdk.h"

#include <nlohmann/json.hpp>

namespace platform::sdk {

// Turns each attribution call into one event-log entry, or into nothing when there is no log. The
// dev key goes through Redact in both calls that carry it; the app id is written as given.
void LocalAttributionSdk::SetDevKey(const std::string& devKey) {
  if (log_) log_->Record("attribution", "setDevKey", {{"devKey", Redact(devKey)}});
}

void LocalAttributionSdk::SetAppId(const std::string& appId) {
  if (log_) log_->Record("attribution", "setAppId", {{"appId", appId}});
}

void LocalAttributionSdk::Init(const std::string& devKey, const std::string& callbackReceiverName) {
  if (log_) {
    log_->Record("attribution", "init", {{"devKey", Redact(devKey)}, {"callbackReceiverName", callbackReceiverName}});
  }
}

}  // namespace platform::sdk
