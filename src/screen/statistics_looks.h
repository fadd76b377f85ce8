// SPDX-License-Identifier: MIT
#pragma once

namespace platform {
class Node;
}

namespace screen {

inline constexpr int kStatisticsRows = 10;
inline constexpr int kStatisticsBars = 30;

// The statistics view: "statisticsTitleText", "closeButton", rows "StatRow0" .. "StatRow9" each
// with "nameText" and "valueText", and the chart "StageChart" with "chartTitleText",
// "chartBestText", "chartFirstDayText", "chartLastDayText" and the bars "Bar0" .. "Bar29" (fill
// bars, hidden) standing on the chart's base line "ChartBase".
void LookStatistics(platform::Node& root);

}  // namespace screen
