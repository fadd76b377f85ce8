// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

#include "platform/device/device.h"
#include "platform/sdk/local_ad_modes.h"

namespace platform {

// Deployment settings and the two layout switches. The defaults are made-up values of the right
// shape so that the game runs with no settings file; a real deployment overrides them.
struct Settings {
  std::string adsAppId = "rsq7m2k9x4p1ab";                     // 14 chars [a-z0-9]
  std::string adsAppKey = "3f9a1c7e5b2d4086a1e3c5f7092b4d6e";  // 32 lowercase hex
  std::string adsPlacementId = "rwdvideo01sq8z";               // 14 chars [a-z0-9]
  bool adsEuTraffic = false;                           // the local ad stand-in behaves as EU traffic (consent dialog)
  double adsLoadSeconds = 1.5;                         // the local ad stand-in's load latency
  sdk::AdLoadMode adsLoad = sdk::AdLoadMode::Always;   // the local ad stand-in: fill or "no fill"
  sdk::AdOutcome adsOutcome = sdk::AdOutcome::Reward;  // the local ad stand-in: how a video ends
  int32_t adsVideoSeconds = 5;                         // the local ad stand-in's video length, 1 or more
  std::string analyticsAppKey = "5e8c2a90f1d34b67a0c9e2f4";  // 24 lowercase hex
  std::string analyticsChannel = "Android";
  std::string attributionDevKey = "Rq8TnW3xLp5ZvK2mYc7HdJ";  // 22 letters and digits
  std::string callbackReceiver = "FightControl";
  std::string applicationId = "com.ricochetsquad.game";
  std::string timeServiceHost = "localhost:8443";  // host[:port]; requests go to SCHEME://HOST/...
  std::string timeServiceScheme = "https";
  double requestTimeoutSeconds = 10;
  std::string caBundle;  // empty: the system's default CA store; relative in a file: from that file's folder
  Network deviceNetwork = Network::Auto;  // Auto asks the system
  bool isTiShen = false;                  // [layout]
  int32_t worldBossisApple = 0;           // [layout]
};

// Reads a TOML settings file over `out`. Keys that are missing keep their current values. Returns
// false with error "FILE:LINE: key 'table.key': reason" for malformed TOML, a value of the wrong
// type or range, or an unknown table or key (so that typos are caught); `out` is then unchanged.
bool LoadSettingsFile(const std::string& path, Settings& out, std::string& error);

}  // namespace platform
