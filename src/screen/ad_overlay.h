// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "platform/sdk/ad_sdk.h"

namespace platform {
class Node;
class Scene;
}  // namespace platform

namespace screen {

// The local ad stand-in's full-screen "video", drawn over everything as the last child of the
// scene root: a dark backdrop that takes every touch, a video panel (a tap on it is a click on the
// advert), a countdown, and a close button that appears when the countdown reaches 0 and tells
// the SDK the user closed the video. The SDK drives it; the game never does.
class AdOverlay final : public platform::sdk::AdPresenter {
 public:
  static constexpr const char* kRoot = "adOverlay";
  static constexpr const char* kBackdrop = "adBackdrop";
  static constexpr const char* kVideo = "adVideo";
  static constexpr const char* kCountdown = "adCountdown";
  static constexpr const char* kCountdownText = "adCountdownText";
  static constexpr const char* kCloseButton = "adCloseButton";
  static constexpr const char* kTagline = "adTagline";

  // Both must outlive the overlay.
  AdOverlay(platform::Scene& scene, platform::sdk::AdSdk& ads);
  ~AdOverlay() override;
  AdOverlay(const AdOverlay&) = delete;
  AdOverlay& operator=(const AdOverlay&) = delete;

  void Open(int seconds) override;
  void SetCountdown(int seconds) override;
  void RewardEarned() override;
  void Close() override;

  bool IsOpen() const { return Root() != nullptr; }

 private:
  platform::Node* Root() const;
  platform::Node* Part(const char* name) const;

  platform::Scene& scene_;
  platform::sdk::AdSdk& ads_;
  uint64_t rootId_ = 0;
};

}  // namespace screen
