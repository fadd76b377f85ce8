/*
 * Answers the clock, language and network queries from an override when one is set, and from the
 * operating system otherwise. The clock override is a stored number of seconds that stands still
 * until it is advanced; on the real clock, advancing does nothing. Language codes from either
 * source pass through the same mapping, so callers see "EN", "CN" or "TC". The screen sleep
 * request is only recorded here and passed to a callback.
 */
#include "platform/device.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>

namespace platform {

Device::Device() = default;

double Device::NowSeconds() const {
  if (fixedClock_) return clockSeconds_;
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

int32_t Device::Now() const {
  double s = std::floor(NowSeconds());
  // Converting a double outside the int32_t range is undefined, so the clamp has to come before
  // the cast. The floor above rounds downwards, so -0.5 gives -1 and not 0.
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
  std::string l;
  for (char c : locale) l.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  if (l.rfind("zh", 0) != 0) return "EN";
  // Traditional script, or the regions that write it by default.
  if (l.find("hant") != std::string::npos || l.find("_tw") != std::string::npos ||
      l.find("-tw") != std::string::npos || l.find("_hk") != std::string::npos ||
      l.find("-hk") != std::string::npos || l.find("_mo") != std::string::npos ||
      l.find("-mo") != std::string::npos)
    return "TC";
  return "CN";
}

std::string Device::SystemLanguage() const {
  if (!languageOverride_.empty()) return MapLocale(languageOverride_);
  // The POSIX order of precedence for the message language.
  for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) {
      std::string s(v);
      // LANGUAGE may hold a colon-separated list of preferences, of which only the first counts:
      // "zh_TW:en" becomes "zh_TW". Without a colon, find returns npos and the whole value is
      // kept.
      if (std::string_view(var) == "LANGUAGE") s = s.substr(0, s.find(':'));
      if (s == "C" || s == "POSIX") continue;
      return MapLocale(s);
    }
  }
  return "EN";
}

bool Device::NetworkReachable() const {
  if (networkOverride_ >= 0) return networkOverride_ != 0;
  // Reachable when any interface other than loopback is up.
  std::ifstream routes("/proc/net/route");
  std::string line;
  // The first line of the route table holds column titles and must not count as an interface.
  std::getline(routes, line);
  while (std::getline(routes, line))
    if (!line.empty() && line.rfind("lo", 0) != 0) return true;
  return false;
}

void Device::SetScreenSleepInhibited(bool inhibited) {
  // Stored before the callback runs, so a callback that asks ScreenSleepInhibited gets the new
  // value.
  screenSleepInhibited_ = inhibited;
  if (onScreenSleepChanged) onScreenSleepChanged(inhibited);
}

}  // namespace platform
