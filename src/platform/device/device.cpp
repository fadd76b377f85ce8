// SPDX-License-Identifier: MIT
#include "platform/device/device.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <vector>

namespace platform {

namespace {
// A region subtag, already lower-cased: two letters, or three digits (419 is Latin America);
// three letters would be a dialect (zh-yue-HK).
bool IsRegion(const std::string& tag) {
  const bool letters = std::all_of(tag.begin(), tag.end(), [](char c) { return c >= 'a' && c <= 'z'; });
  const bool digits = std::all_of(tag.begin(), tag.end(), [](char c) { return c >= '0' && c <= '9'; });
  return (tag.size() == 2 && letters) || (tag.size() == 3 && digits);
}
}  // namespace

Device::Device() = default;

double Device::NowSeconds() const {
  if (fixedClock_) return clockSeconds_;
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

int32_t Device::Now() const {
  double s = std::floor(NowSeconds());
  s = std::clamp(s, static_cast<double>(std::numeric_limits<int32_t>::min()),
                 static_cast<double>(std::numeric_limits<int32_t>::max()));
  return static_cast<int32_t>(s);
}

void Device::SetFixedClock(double unixSeconds) {
  fixedClock_ = true;
  clockSeconds_ = unixSeconds;
}

void Device::AdvanceClock(double seconds) {
  if (fixedClock_) clockSeconds_ += seconds;
}

std::string Device::MapLocale(const std::string& locale) {
  // POSIX (zh_TW.UTF-8@mod) or BCP 47 (zh-Hant-HK) form: language, then an optional script
  // (four letters) and region; the charset and modifier say nothing about the script.
  std::string l;
  for (char c : locale.substr(0, locale.find_first_of(".@")))
    l.push_back(c == '-' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  std::vector<std::string> tags;
  for (size_t from = 0;;) {
    const size_t to = l.find('_', from);
    tags.push_back(l.substr(from, to - from));
    if (to == std::string::npos) break;
    from = to + 1;
  }
  if (tags[0] != "zh") return "EN";
  std::string script, region;
  for (size_t i = 1; i < tags.size(); ++i) {
    if (tags[i].size() == 4 && script.empty() && region.empty())
      script = tags[i];
    else if (region.empty() && IsRegion(tags[i]))
      region = tags[i];
  }
  // A written script wins over the region: zh-Hans-HK is simplified Chinese.
  if (script == "hant") return "TC";
  if (script == "hans") return "CN";
  // The regions that write traditional Chinese by default.
  if (region == "tw" || region == "hk" || region == "mo") return "TC";
  return "CN";
}

std::string Device::SystemLanguage() const {
  if (!languageOverride_.empty()) return MapLocale(languageOverride_);
  // The POSIX order of precedence for the message language.
  for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) {
      std::string s(v);
      if (std::string_view(var) == "LANGUAGE") s = s.substr(0, s.find(':'));
      if (s == "C" || s == "POSIX") continue;
      return MapLocale(s);
    }
  }
  return "EN";
}

Network Device::CurrentNetwork() const {
  if (networkOverride_ != Network::Auto) return networkOverride_;
  // Reachable when any interface other than loopback has a route. A desktop cannot tell a phone's
  // carrier data from its wireless LAN, so a reachable network counts as local.
  std::ifstream routes("/proc/net/route");
  std::string line;
  std::getline(routes, line);
  while (std::getline(routes, line))
    if (!line.empty() && line.rfind("lo", 0) != 0) return Network::Local;
  return Network::None;
}

void Device::SetClipboardText(const std::string& text) {
  clipboard_ = text;
  if (systemClipboard_ && SDL_SetClipboardText(text.c_str()) != 0)
    std::fprintf(stderr, "ricochet: cannot use the clipboard (%s)\n", SDL_GetError());
}

void Device::SetScreenSleepInhibited(bool inhibited) {
  screenSleepInhibited_ = inhibited;
  if (onScreenSleepChanged) onScreenSleepChanged(inhibited);
}

}  // namespace platform
