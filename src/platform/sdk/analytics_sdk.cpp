// SPDX-License-Identifier: MIT
#include "platform/sdk/analytics_sdk.h"

#include <nlohmann/json.hpp>

namespace platform::sdk {

// Writes each analytics call as one event-log entry, with the app key passed through Redact first;
// without a log, calls do nothing.
void LocalAnalyticsSdk::Start(const std::string& appKey, const std::string& channel) {
  if (log_) log_->Record("analytics", "start", {{"appKey", Redact(appKey)}, {"channel", channel}});
}

void LocalAnalyticsSdk::Event(const std::string& name) {
  if (log_) log_->Record("analytics", "event", {{"name", name}});
}

}  // namespace platform::sdk
