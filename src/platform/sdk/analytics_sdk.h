// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

#include "platform/sdk/event_log.h"

namespace platform::sdk {

// A mobile analytics service: started once, then custom events that carry only a name.
class AnalyticsSdk {
 public:
  virtual ~AnalyticsSdk() = default;
  virtual void Start(const std::string& appKey, const std::string& channel) = 0;
  // Fire and forget.
  virtual void Event(const std::string& name) = 0;
};

// Records each call in the event log instead of sending it.
class LocalAnalyticsSdk final : public AnalyticsSdk {
 public:
  explicit LocalAnalyticsSdk(std::shared_ptr<EventLog> log) : log_(std::move(log)) {}
  void Start(const std::string& appKey, const std::string& channel) override;
  void Event(const std::string& name) override;

 private:
  std::shared_ptr<EventLog> log_;
};

}  // namespace platform::sdk
