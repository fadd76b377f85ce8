// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/base/random.h"

namespace platform {

// How the device reaches the network. Auto is only ever an override: let the system tell.
enum class Network { Auto = -1, None = 0, Mobile = 1, Local = 2 };

// The device services the game reads: clock, language, network, random source, screen sleep.
class Device {
 public:
  Device();

  // UTC Unix seconds, narrowed to 32 bits as the save record stores them.
  int32_t Now() const;
  double NowSeconds() const;
  // A fixed clock (headless runs) that moves only with game time and `clock` script commands.
  void SetFixedClock(double unixSeconds);
  bool HasFixedClock() const { return fixedClock_; }
  void AdvanceClock(double seconds);

  // "CN" (generic or simplified Chinese), "TC" (traditional Chinese) or "EN" (anything else).
  std::string SystemLanguage() const;
  void SetSystemLanguageOverride(std::string code) { languageOverride_ = std::move(code); }
  static std::string MapLocale(const std::string& locale);

  // None, Mobile or Local: the override, or else what the system reports.
  Network CurrentNetwork() const;
  bool NetworkReachable() const { return CurrentNetwork() != Network::None; }
  // -1 asks the system, 0 is no network, any other value a reachable one (2 local, else mobile).
  void SetNetworkOverride(int reachable) {
    networkOverride_ = reachable < 0    ? Network::Auto
                       : reachable == 0 ? Network::None
                       : reachable == 2 ? Network::Local
                                        : Network::Mobile;
  }
  void SetNetworkOverride(Network network) { networkOverride_ = network; }

  Random& Rand() { return random_; }

  // Puts text on the clipboard. It is always kept (ClipboardText), and handed to the system's
  // clipboard once the window has asked for that; headless it is only kept.
  void SetClipboardText(const std::string& text);
  const std::string& ClipboardText() const { return clipboard_; }
  void UseSystemClipboard(bool use) { systemClipboard_ = use; }

  // Keeps the screen on for as long as the game runs; the window layer applies it.
  void SetScreenSleepInhibited(bool inhibited);
  bool ScreenSleepInhibited() const { return screenSleepInhibited_; }
  std::function<void(bool)> onScreenSleepChanged;

 private:
  bool fixedClock_ = false;
  double clockSeconds_ = 0;
  std::string languageOverride_;
  Network networkOverride_ = Network::Auto;
  bool screenSleepInhibited_ = false;
  std::string clipboard_;
  bool systemClipboard_ = false;
  Random random_;
};

}  // namespace platform
