// SPDX-License-Identifier: MIT
#include "progression/statistics_state.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <optional>
#include <system_error>

#include "platform/base/dump_field.h"
#include "platform/store/store_values.h"

namespace progression {

namespace {

// Keeps the player's counters and a short history of the highest stage per day, and turns that
// history to and from text. DateOf is the gate for day numbers: the parser rejects a text holding
// a day it cannot convert, and RecordStageOfDay refuses such a day. So the history stays a sorted
// list of real dates, which the binary search and the cut by age both depend on. A day such as
// 20260230 splits into 2026, 2 and 30 and fails the calendar check. Load fills the state from the
// store and Dump copies it out as JSON.
std::optional<std::chrono::sys_days> DateOf(int32_t day) {
  if (day < 10000101 || day > 99991231) return std::nullopt;
  const std::chrono::year_month_day ymd{std::chrono::year{day / 10000},
                                        std::chrono::month{static_cast<unsigned>(day / 100 % 100)},
                                        std::chrono::day{static_cast<unsigned>(day % 100)}};
  if (!ymd.ok()) return std::nullopt;
  return std::chrono::sys_days{ymd};
}

// Only digits, the whole of `text`, into v.
bool Digits(std::string_view text, int32_t& v) {
  // Ten digits can still exceed an int32_t: 9999999999 passes this check and is refused below,
  // when from_chars reports it out of range.
  if (text.empty() || text.size() > 10) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  return ec == std::errc{} && ptr == text.data() + text.size();
}

}  // namespace

// Walks the text from comma to comma and gives up on the first bad entry. A trailing comma leaves
// an empty last entry, which has no colon at position 8, so the whole text is rejected.
std::vector<StageDay> ParseStageHistory(std::string_view text) {
  std::vector<StageDay> out;
  if (text.empty()) return out;
  size_t at = 0;
  while (true) {
    const size_t comma = text.find(',', at);
    const std::string_view entry =
        text.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at);
    const size_t colon = entry.find(':');
    StageDay d;
    // Exactly eight digits of a real date, then a stage of at least 1, in rising order of days.
    if (colon != 8 || !Digits(entry.substr(0, 8), d.day) || !DateOf(d.day) ||
        !Digits(entry.substr(colon + 1), d.stage) || d.stage < 1 || (!out.empty() && out.back().day >= d.day))
      return {};
    out.push_back(d);
    if (comma == std::string_view::npos) break;
    at = comma + 1;
  }
  // Days are rising, so the oldest are at the front: of 35 entries the first 5 go.
  if (out.size() > kStageHistoryDays) out.erase(out.begin(), out.end() - kStageHistoryDays);
  return out;
}

std::string StageHistoryText(const std::vector<StageDay>& history) {
  std::string out;
  for (const StageDay& d : history) {
    if (!out.empty()) out += ',';
    out += std::to_string(d.day);
    out += ':';
    out += std::to_string(d.stage);
  }
  return out;
}

bool RecordStageOfDay(std::vector<StageDay>& history, int32_t day, int32_t stage) {
  const std::optional<std::chrono::sys_days> today = DateOf(day);
  if (!today || stage < 1) return false;
  bool changed = false;
  // Finds either the entry of this day or the place where inserting it keeps the days rising.
  auto it = std::lower_bound(history.begin(), history.end(), day,
                             [](const StageDay& d, int32_t wanted) { return d.day < wanted; });
  if (it != history.end() && it->day == day) {
    if (it->stage < stage) {
      it->stage = stage;
      changed = true;
    }
  } else {
    history.insert(it, StageDay{day, stage});
    changed = true;
  }
  // Days after `day` (a clock put back) stay: they are still among the last days played.
  const auto first = *today - std::chrono::days{kStageHistoryDays - 1};
  // With `day` 20260310 the first day kept is 20260209. Dereferencing DateOf requires each entry
  // to be a real date.
  const auto old =
      std::find_if(history.begin(), history.end(), [&](const StageDay& d) { return *DateOf(d.day) >= first; });
  if (old != history.begin()) {
    history.erase(history.begin(), old);
    changed = true;
  }
  // The cut by age does not touch days later than `day`, so the number of entries needs its own
  // limit.
  if (history.size() > kStageHistoryDays) {
    history.erase(history.begin(), history.end() - kStageHistoryDays);
    changed = true;
  }
  return changed;
}

// tm_year counts from 1900 and tm_mon from 0: 126, 11 and 20 give 20261220. The 0 for failure is
// not a date to DateOf, so RecordStageOfDay ignores it.
int32_t LocalDay(int32_t unixSeconds) {
  const std::time_t t = unixSeconds;
  std::tm local{};
  if (!localtime_r(&t, &local)) return 0;
  return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

}  // namespace progression

void StatisticsState::Load(platform::KeyValueStore& s) {
  // Counters never below 0, totals finite, whatever a damaged save says.
  using platform::LoadCount;
  // For the 64-bit counters, which are stored as text: a missing key reads as 0 and a negative
  // number is raised to 0.
  auto big = [&s](std::string_view key) {
    return std::max<int64_t>(platform::ParseInt64(s.GetString(key, "0"), 0), 0);
  };
  // The stored whole seconds are both the running time and the last value written, so the two
  // start equal.
  statTimePlayedWritten = LoadCount(s, kStatTimePlayed);
  statTimePlayed = statTimePlayedWritten;
  statHighestStage = LoadCount(s, kStatHighestStage);
  statBossesBeaten = LoadCount(s, kStatBossesBeaten);
  statMonstersKilled = LoadCount(s, kStatMonstersKilled);
  statAdvertsWatched = LoadCount(s, kStatAdvertsWatched);
  statRebirths = LoadCount(s, kStatRebirths);
  statOfflineTimePaid = LoadCount(s, kStatOfflineTimePaid);
  statCoinsEarned = platform::LoadTotal(s, kStatCoinsEarned);
  statDiamondsEarned = big(kStatDiamondsEarned);
  statDiamondsSpent = big(kStatDiamondsSpent);
  statStageHistory = progression::ParseStageHistory(s.GetString(kStatStageHistory, ""));
  // Memory now matches the store, so nothing is waiting to be written.
  statSinceWrite = 0;
  statKillsPending = statCoinsPending = false;
}

void StatisticsState::Dump(nlohmann::json& out) const {
  DUMP_FIELD(out, statTimePlayed);
  DUMP_FIELD(out, statHighestStage);
  DUMP_FIELD(out, statBossesBeaten);
  DUMP_FIELD(out, statMonstersKilled);
  DUMP_FIELD(out, statAdvertsWatched);
  DUMP_FIELD(out, statRebirths);
  DUMP_FIELD(out, statOfflineTimePaid);
  DUMP_FIELD(out, statCoinsEarned);
  DUMP_FIELD(out, statDiamondsEarned);
  DUMP_FIELD(out, statDiamondsSpent);
  // Uses the same text form that ParseStageHistory reads.
  out["statStageHistory"] = progression::StageHistoryText(statStageHistory);
  DUMP_FIELD(out, statSinceWrite);
  DUMP_FIELD(out, statTimePlayedWritten);
  DUMP_FIELD(out, statKillsPending);
  DUMP_FIELD(out, statCoinsPending);
}
