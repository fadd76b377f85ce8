// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

#include "platform/sdk/event_log.h"

namespace platform::sdk {

// An install-attribution service, configured and started once.
class AttributionSdk {
 public:
  virtual ~AttributionSdk() = default;
  virtual void SetDevKey(const std::string& devKey) = 0;
  virtual void SetAppId(const std::string& appId) = 0;
  // callbackReceiverName names the screen object that would receive the service's callbacks.
  virtual void Init(const std::string& devKey, const std::string& callbackReceiverName) = 0;
};

// Records each call in the event log instead of sending it.
class LocalAttributionSdk final : public AttributionSdk {
 public:
  explicit LocalAttributionSdk(std::shared_ptr<EventLog> log) : log_(std::move(log)) {}
  void SetDevKey(const std::string& devKey) override;
  void SetAppId(const std::string& appId) override;
  void Init(const std::string& devKey, const std::string& callbackReceiverName) override;

 private:
  std::shared_ptr<EventLog> log_;
};

}  // namespace platform::sdk
