// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/event_log.h"

namespace platform::sdk {

// A social platform's app-event logging.
class SocialSdk {
 public:
  virtual ~SocialSdk() = default;
  virtual bool IsInitialized() const = 0;
  // onComplete runs later, from Poll on the main thread, never inside Init.
  virtual void Init(std::function<void()> onComplete) = 0;
  virtual void ActivateApp() = 0;
  virtual void SetAutoLogAppEvents(bool enabled) = 0;
  virtual void SetAdvertiserIdCollection(bool enabled) = 0;
  virtual void LogAppEvent(const std::string& name, std::optional<double> value,
                           const std::map<std::string, std::string>& params) = 0;
  // Delivers finished work; the game calls it once per frame.
  virtual void Poll() = 0;
};

// Records each call in the event log; initialisation completes on the next Poll, as a real
// platform's does a moment after start-up.
class LocalSocialSdk final : public SocialSdk {
 public:
  explicit LocalSocialSdk(std::shared_ptr<EventLog> log) : log_(std::move(log)) {}
  bool IsInitialized() const override;
  void Init(std::function<void()> onComplete) override;
  void ActivateApp() override;
  void SetAutoLogAppEvents(bool enabled) override;
  void SetAdvertiserIdCollection(bool enabled) override;
  void LogAppEvent(const std::string& name, std::optional<double> value,
                   const std::map<std::string, std::string>& params) override;
  void Poll() override;

 private:
  std::shared_ptr<EventLog> log_;
  bool initialized_ = false;
  bool initPending_ = false;
  std::vector<std::function<void()>> onComplete_;
};

}  // namespace platform::sdk
