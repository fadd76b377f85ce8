#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/random.h"

namespace platform {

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

  bool NetworkReachable() const;
  void SetNetworkOverride(int reachable) { networkOverride_ = reachable; }  // -1 = ask the system

  Random& Rand() { return random_; }

  // Keeps the screen on for as long as the game runs; the window layer applies it.
  void SetScreenSleepInhibited(bool inhibited);
  bool ScreenSleepInhibited() const { return screenSleepInhibited_; }
  std::function<void(bool)> onScreenSleepChanged;

 private:
  bool fixedClock_ = false;
  double clockSeconds_ = 0;
  std::string languageOverride_;
  int networkOverride_ = -1;
  bool screenSleepInhibited_ = false;
  Random random_;
};

}  // namespace platform
