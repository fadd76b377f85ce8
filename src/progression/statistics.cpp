// SPDX-License-Identifier: MIT
#include "progression/statistics.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "game/fight_control.h"
#include "platform/base/saturating.h"
#include "platform/scene/binding.h"
#include "platform/scene/engine.h"
#include "platform/scene/node.h"
#include "platform/scene/node_helpers.h"
#include "platform/scene/scene.h"
#include "platform/store/store.h"
#include "progression/statistics_state.h"
#include "ui/language.h"

namespace {

// Counts lifetime totals on FightControl and shows them in a view with ten rows and a chart of the
// stage reached per day. Play time, kills and coins change often, so they collect in memory and
// FlushStatistics stores them about once a second; the other counters are stored as they change.
// The view reads the controller's live fields, not the store, and redraws itself once a second
// while open. Its template must be registered before OpenStatisticsView instantiates it and passes
// the controller through Init.
int32_t Plus(int32_t v, int64_t add) { return platform::AddClamped(v, add, 0, std::numeric_limits<int32_t>::max()); }

// A plain decimal (no exponent), as the other totals are kept; a sum of whole coins has no fraction.
std::string DoubleText(double v) {
  // In fixed notation the largest double has 309 digits before the point, so 400 characters hold
  // any coin total.
  char buf[400];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  // to_chars writes no terminating zero, so the string is built from the begin and end pointers.
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

}  // namespace

// ---- Counting ----

void FightControl::TickStatistics(float frameTime) {
  statTimePlayed += frameTime;
  statSinceWrite += frameTime;
  // Spaces the store writes to about one a second instead of one a frame. Resetting the timer to 0
  // loses no play time, as that is summed in statTimePlayed.
  if (statSinceWrite < 1) return;
  statSinceWrite = 0;
  FlushStatistics();
  // A session that runs past midnight starts the new day's entry without waiting for a stage.
  NoteStageReached(nowStage);
}

void FightControl::FlushStatistics() {
  platform::KeyValueStore& s = Store();
  // Whole seconds are stored, so 61.9 becomes 61. The minimum is taken before the cast, because
  // converting a double outside the int32_t range is undefined.
  const auto whole = static_cast<int32_t>(std::min(statTimePlayed, double{std::numeric_limits<int32_t>::max()}));
  // A second flush within the same second finds the value already written and skips the store.
  if (whole != statTimePlayedWritten) {
    statTimePlayedWritten = whole;
    s.SetInt(StatisticsState::kStatTimePlayed, whole);
  }
  // The flag is set by CountMonstersKilled, so a flush without new kills writes nothing; coins
  // work the same way.
  if (statKillsPending) {
    statKillsPending = false;
    s.SetInt(StatisticsState::kStatMonstersKilled, statMonstersKilled);
  }
  if (statCoinsPending) {
    statCoinsPending = false;
    s.SetString(StatisticsState::kStatCoinsEarned, DoubleText(statCoinsEarned));
  }
}

void FightControl::CountMonstersKilled(int32_t n) {
  // Zero and negative amounts are ignored, so the total never falls.
  if (n <= 0) return;
  statMonstersKilled = Plus(statMonstersKilled, n);
  statKillsPending = true;
}

void FightControl::CountCoinsEarned(int64_t n) {
  if (n <= 0) return;
  // The total is a double, so it can grow past the int64_t range without overflowing.
  statCoinsEarned += static_cast<double>(n);
  statCoinsPending = true;
}

void FightControl::CountDiamonds(int64_t numAdd) {
  // One signed change feeds two totals: +30 adds 30 to the earned diamonds, -30 adds 30 to the
  // spent ones, and 0 touches neither.
  if (numAdd > 0) {
    statDiamondsEarned = platform::SaturatingAdd(statDiamondsEarned, numAdd);
    Store().SetString(StatisticsState::kStatDiamondsEarned, std::to_string(statDiamondsEarned));
  } else if (numAdd < 0 && numAdd != std::numeric_limits<int64_t>::min()) {
    // The lowest int64_t is excluded by the condition above, as its negation would overflow.
    statDiamondsSpent = platform::SaturatingAdd(statDiamondsSpent, -numAdd);
    Store().SetString(StatisticsState::kStatDiamondsSpent, std::to_string(statDiamondsSpent));
  }
}

void FightControl::CountBossBeaten() {
  statBossesBeaten = Plus(statBossesBeaten, 1);
  Store().SetInt(StatisticsState::kStatBossesBeaten, statBossesBeaten);
}

void FightControl::CountAdvertWatched() {
  statAdvertsWatched = Plus(statAdvertsWatched, 1);
  Store().SetInt(StatisticsState::kStatAdvertsWatched, statAdvertsWatched);
}

void FightControl::CountRebirth() {
  statRebirths = Plus(statRebirths, 1);
  Store().SetInt(StatisticsState::kStatRebirths, statRebirths);
}

void FightControl::CountOfflinePaid(int32_t seconds) {
  if (seconds <= 0) return;
  // Never more than the ten hours a claim pays for, whatever a damaged save held.
  statOfflineTimePaid = Plus(statOfflineTimePaid, std::min(seconds, 36000));
  Store().SetInt(StatisticsState::kStatOfflineTimePaid, statOfflineTimePaid);
}

void FightControl::NoteStageReached(int32_t stage) {
  // Only a higher stage counts, so the record stays when a rebirth takes the stage back to 350.
  if (stage > statHighestStage) {
    statHighestStage = stage;
    Store().SetInt(StatisticsState::kStatHighestStage, stage);
  }
  // The tick calls this every second; the history is written only when RecordStageOfDay returns
  // true.
  if (progression::RecordStageOfDay(statStageHistory, progression::LocalDay(DeviceNow()), stage))
    Store().SetString(StatisticsState::kStatStageHistory, progression::StageHistoryText(statStageHistory));
}

void FightControl::OpenStatisticsView() {
  platform::Node* area = GetScene().Find("WeaponPropertyViewArea");
  if (!area) return;
  platform::Node& view = GetScene().Instantiate(progression::templates::kStatistics, *area, {0, 0});
  if (auto* v = view.GetBehaviour<StatisticsView>()) v->Init(*this);
}

// ---- View ----

namespace progression {

namespace {

void BindStatistics(platform::Node& root) {
  screen::LookStatistics(root);
  StatisticsView& v = root.AddBehaviour<StatisticsView>();
  platform::NodeBinder b(root);
  b.Fields(v, {{"statisticsTitleText", &StatisticsView::statisticsTitleText},
               {"chartTitleText", &StatisticsView::chartTitleText},
               {"chartBestText", &StatisticsView::chartBestText},
               {"chartFirstDayText", &StatisticsView::chartFirstDayText},
               {"chartLastDayText", &StatisticsView::chartLastDayText}});
  for (int i = 0; i < screen::kStatisticsRows; ++i) {
    // Rows are found by path, such as StatRow3/nameText. The index also picks the label in
    // kRowNames and the figure in Refresh, so all three must keep the same order.
    const std::string row = "StatRow" + std::to_string(i);
    v.nameTexts[static_cast<size_t>(i)] = b.Find(row + "/nameText");
    v.valueTexts[static_cast<size_t>(i)] = b.Find(row + "/valueText");
  }
  for (int i = 0; i < screen::kStatisticsBars; ++i)
    v.bars[static_cast<size_t>(i)] = b.Find("StageChart/Bar" + std::to_string(i));
  StatisticsView* p = &v;
  b.OnClick("closeButton", [p] { p->ClickCloseBtn(); });
}

// The rows, top to bottom, by their text key.
constexpr const char* kRowNames[screen::kStatisticsRows] = {
    "StatTimePlayed",     "StatHighestStage",  "StatBossesBeaten",   "StatMonstersKilled", "StatCoinsEarned",
    "StatDiamondsEarned", "StatDiamondsSpent", "StatAdvertsWatched", "StatRebirths",       "StatOfflineTimePaid",
};

// "12-21" of YYYYMMDD.
std::string MonthDay(int32_t day) {
  auto two = [](int32_t v) { return (v < 10 ? "0" : "") + std::to_string(v); };
  // For a day ending in 0405, dividing by 100 and taking the last two digits gives 4, and the
  // remainder gives 5: "04-05".
  return two(day / 100 % 100) + "-" + two(day % 100);
}

// Where the bars stand in the chart: 30 slots over the base line, each bar at most this tall.
constexpr float kChartWidth = 570;
// A full-height bar reaches from -140 up to 120.
constexpr float kChartBaseY = -140;
constexpr float kBarMaxHeight = 260;
// A slot is 570 / 30 = 19 wide, which leaves a gap of 7 between neighbouring bars.
constexpr float kBarWidth = 12;

}  // namespace

void RegisterStatisticsTemplate(platform::Scene& scene) {
  scene.RegisterTemplate(templates::kStatistics, BindStatistics);
}

std::string PlayTimeText(const Language& language, double seconds) {
  // Seconds are dropped: 3725 gives 62 minutes, shown as 1 and 2. Negative values and NaN give 0,
  // and the upper bound keeps the cast within int64_t.
  const int64_t minutes = seconds > 0 ? static_cast<int64_t>(std::min(seconds, 9.0e15) / 60.0) : 0;
  return language.GetLanguageText("StatTimeValue", std::to_string(minutes / 60), std::to_string(minutes % 60));
}

}  // namespace progression

StatisticsView::StatisticsView() = default;
StatisticsView::~StatisticsView() = default;

void StatisticsView::Init(FightControl& fc) { fightControl = &fc; }

void StatisticsView::Start() {
  ownedLanguage_ = std::make_unique<Language>(GetEngine().GetDevice().SystemLanguage());
  language = ownedLanguage_.get();
  InitUITextLanguage();
  Refresh();
}

void StatisticsView::Update(float frameTime) {
  // The battle goes on behind the view: its counters move while it is open.
  sinceRefresh += frameTime;
  // Start has already drawn the view once, so the first second does not show empty rows.
  if (sinceRefresh < 1) return;
  sinceRefresh = 0;
  Refresh();
}

void StatisticsView::InitUITextLanguage() {
  platform::SetText(statisticsTitleText, language->GetLanguageText("StatisticsTitle"));
  for (size_t i = 0; i < nameTexts.size(); ++i)
    platform::SetText(nameTexts[i], language->GetLanguageText(progression::kRowNames[i]));
  platform::SetText(chartTitleText, language->GetLanguageText("StatStageChartTitle"));
}

void StatisticsView::Refresh() {
  // Without Init only the labels are shown.
  if (!fightControl) return;
  const FightControl& fc = *fightControl;
  auto amount = [&fc](double v) { return fc.ChangeLongNumToStringK(v); };
  const std::string values[screen::kStatisticsRows] = {
      progression::PlayTimeText(*language, fc.statTimePlayed),
      std::to_string(fc.statHighestStage),
      amount(fc.statBossesBeaten),
      amount(fc.statMonstersKilled),
      amount(fc.statCoinsEarned),
      amount(static_cast<double>(fc.statDiamondsEarned)),
      amount(static_cast<double>(fc.statDiamondsSpent)),
      amount(fc.statAdvertsWatched),
      amount(fc.statRebirths),
      progression::PlayTimeText(*language, fc.statOfflineTimePaid),
  };
  for (size_t i = 0; i < valueTexts.size(); ++i) platform::SetText(valueTexts[i], values[i]);

  // One bar a day played, oldest on the left, the best day full height.
  const auto& history = fc.statStageHistory;
  // Starts at 1 so that the division below never divides by 0, even when each recorded stage is 0.
  int32_t best = 1;
  for (const auto& d : history) best = std::max(best, d.stage);
  using progression::kBarMaxHeight, progression::kBarWidth, progression::kChartBaseY, progression::kChartWidth;
  const float slot = kChartWidth / static_cast<float>(bars.size());
  for (size_t i = 0; i < bars.size(); ++i) {
    platform::Node* bar = bars[i];
    if (!bar) continue;
    // Days fill the chart from the left, and bars beyond the history are hidden.
    bar->active = i < history.size();
    if (!bar->active) continue;
    // With a best stage of 1000, a day at 500 gets 260 × 500 / 1000 = 130. The minimum of 2 keeps
    // a very low day visible.
    const float h = std::max(2.0f, kBarMaxHeight * static_cast<float>(history[i].stage) / static_cast<float>(best));
    // A fill bar rounds its ends along its length: laid out lying down and turned upright, it
    // stands with a round top.
    bar->size = {h, kBarWidth};
    bar->rotation = 90;
    // The position is the bar's centre. With slots of 19, bar 0 stands at -285 + 9.5 = -275.5, and
    // adding half the height puts its foot on the base line.
    bar->position = {-0.5f * kChartWidth + slot * (static_cast<float>(i) + 0.5f), kChartBaseY + 0.5f * h};
  }
  platform::SetText(chartBestText,
                    history.empty() ? std::string() : language->GetLanguageText("StatChartBest", std::to_string(best)));
  platform::SetText(chartFirstDayText, history.empty() ? std::string() : progression::MonthDay(history.front().day));
  // With a single day the first label already names it, so the last one stays empty.
  platform::SetText(chartLastDayText, history.size() < 2 ? std::string() : progression::MonthDay(history.back().day));
}

void StatisticsView::ClickCloseBtn() { GetScene().Destroy(GetNode()); }

void StatisticsView::DumpFields(nlohmann::json& out) const {
  out["fightControl"] = fightControl != nullptr;
  out["sinceRefresh"] = sinceRefresh;
}
