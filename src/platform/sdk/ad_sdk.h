// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <string>

namespace platform::sdk {

// Receives a rewarded-video SDK's callbacks, always from AdSdk::Poll on the main thread.
class AdListener {
 public:
  virtual ~AdListener() = default;
  virtual void OnLoaded(const std::string& placementId) = 0;
  virtual void OnLoadFailed(const std::string& placementId, const std::string& reason) = 0;
  virtual void OnStarted(const std::string& placementId) = 0;
  // The video played to its end; the reward, if any, follows.
  virtual void OnEnded(const std::string& /*placementId*/) {}
  // A shown advert could not play; OnClosed(rewarded = false) follows.
  virtual void OnPlayFailed(const std::string& /*placementId*/, const std::string& /*reason*/) {}
  // rewarded tells whether OnRewardEarned came before the close.
  virtual void OnClosed(const std::string& placementId, bool rewarded) = 0;
  // The player tapped the advert itself.
  virtual void OnClicked(const std::string& /*placementId*/) {}
  virtual void OnRewardEarned(const std::string& placementId) = 0;
};

// Draws the full-screen advert of a stand-in SDK: a countdown and a close button that calls
// AdSdk::UserClosed (a tap on the video itself calls AdSdk::UserClicked).
class AdPresenter {
 public:
  virtual ~AdPresenter() = default;
  virtual void Open(int seconds) = 0;
  virtual void SetCountdown(int seconds) = 0;
  // The video has earned its reward (it stays open until the user closes it).
  virtual void RewardEarned() {}
  virtual void Close() = 0;
};

// A rewarded-video advert SDK.
class AdSdk {
 public:
  static constexpr int kConsentPersonalised = 0;
  static constexpr int kConsentNonPersonalised = 1;
  static constexpr int kConsentUnknown = 2;

  virtual ~AdSdk() = default;
  virtual void Init(const std::string& appId, const std::string& appKey) = 0;
  virtual bool IsEuTraffic() const = 0;
  // kConsent*; kConsentUnknown until the user has answered the consent dialog.
  virtual int ConsentLevel() const = 0;
  virtual void ShowConsentDialog() = 0;
  virtual void SetListener(AdListener* listener) = 0;
  // The outcome arrives as OnLoaded or OnLoadFailed.
  virtual void Load(const std::string& placementId, const std::map<std::string, std::string>& extras = {}) = 0;
  virtual bool IsReady(const std::string& placementId) const = 0;
  // Plays a ready advert; does nothing for one that is not ready.
  virtual void Show(const std::string& placementId) = 0;
  virtual void Discard(const std::string& placementId) = 0;
  // Where a stand-in draws its advert. A vendor SDK draws its own and ignores these three.
  virtual void SetPresenter(AdPresenter* presenter) = 0;
  virtual void UserClosed() = 0;
  // The player tapped the video itself; the listener hears OnClicked.
  virtual void UserClicked() = 0;
  // Advances time-driven work and delivers the listener callbacks; once per frame.
  virtual void Poll(double nowSeconds) = 0;
};

}  // namespace platform::sdk
