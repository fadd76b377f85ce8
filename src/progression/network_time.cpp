// SPDX-License-Identifier: MIT
#include "progression/network_time.h"

#include <charconv>
#include <cstdlib>
#include <system_error>

#include "game/fight_control.h"
#include "platform/scene/engine.h"
#include "platform/net/http_result.h"
#include "platform/device/settings.h"
#include "ui/language.h"

namespace progression {

std::string NetworkTimeUrl(const platform::Settings& settings) {
  return settings.timeServiceScheme + "://" + settings.timeServiceHost + "/cgi-bin/gts/time5a.pr?a=1";
}

std::optional<int32_t> ParseNetworkTimeBody(std::string_view body) {
  if (body.size() < 12) return std::nullopt;
  const std::string_view digits = body.substr(2, 10);
  // from_chars takes a leading '-' but no '+'; a sign is allowed either way in a signed number.
  std::string_view number = digits;
  if (!number.empty() && number.front() == '+') {
    number.remove_prefix(1);
    if (!number.empty() && number.front() == '-') return std::nullopt;
  }
  int32_t v = 0;
  const char* end = number.data() + number.size();
  auto [ptr, ec] = std::from_chars(number.data(), end, v);
  if (ec != std::errc() || ptr != end || number.empty()) return std::nullopt;
  return v;
}

NetworkTime ReadNetworkTime(const platform::HttpResult& answer, int32_t deviceNow) {
  if (!answer.ok || answer.status < 200 || answer.status >= 300) return {NetworkTime::Outcome::Failed, 0};
  const std::optional<int32_t> t = ParseNetworkTimeBody(answer.body);
  if (!t) return {NetworkTime::Outcome::BadBody, 0};
  if (*t < 0 || std::llabs(int64_t{*t} - deviceNow) > kNetworkTimeSkewMax) return {NetworkTime::Outcome::Failed, 0};
  return {NetworkTime::Outcome::Ok, *t};
}

DayChange CompareDays(int32_t lastDay, int32_t today) {
  if (lastDay == kNeverOpenedDay) return DayChange::FirstOpen;
  return lastDay == today ? DayChange::SameDay : DayChange::NewDay;
}

bool AskNetworkTime::await_ready() const noexcept { return !engine || !engine->http || !engine->settings; }

void AskNetworkTime::await_suspend(platform::Routine::Handle h) {
  // The URL only has to live until the request has copied it, inside this call.
  const std::string url = NetworkTimeUrl(*engine->settings);
  get = platform::HttpGet{engine->http, url};
  get.await_suspend(h);
}

NetworkTime AskNetworkTime::await_resume() {
  if (!get.promise) return {NetworkTime::Outcome::Failed, 0};
  return ReadNetworkTime(get.await_resume(), engine->GetDevice().Now());
}

bool TakeNetworkTimeForPlayer(FightControl& fc, const NetworkTime& t) {
  fc.DeleteHoldingOnView();
  if (t.outcome == NetworkTime::Outcome::Failed) fc.ShowMsg(fc.language->GetLanguageText("CommonTipsNoNetwork"));
  // An answer that is no time is dropped without a word: nothing opens and nothing is paid.
  return t.outcome == NetworkTime::Outcome::Ok;
}

}  // namespace progression
