// SPDX-License-Identifier: MIT
#include "screen/statistics_looks.h"

#include <string>

#include "screen/art/art.h"
#include "screen/palette.h"
#include "screen/screen_kit.h"

namespace screen {

using platform::Node;
using platform::TextAlign;

void LookStatistics(Node& root) {
  root.size = {750, 1334};
  // The shade takes every touch that misses the panel; the counters at the top stay in sight.
  kit::PushButton(root, "Shade", art::kShade, {0, 0}, {750, 1334});
  Node& panel = kit::Image(root, "Panel", art::kFeaturePanel, {0, -40}, {700, 960});
  panel.button.emplace();
  kit::Label(panel, "statisticsTitleText", {0, 427}, {520, 50}, 34, palette::kWhite);
  kit::PushButton(panel, "closeButton", art::kCloseButton, {318, 455}, {70, 70});

  // One row a counter: its name on the left, its value on the right.
  for (int i = 0; i < kStatisticsRows; ++i) {
    const std::string name = "StatRow" + std::to_string(i);
    Node& row = kit::Image(panel, name.c_str(), art::kRowPanel, {0, 358.0f - 40.0f * static_cast<float>(i)}, {620, 36});
    kit::Label(row, "nameText", {-120, 0}, {340, 32}, 21, palette::kTextSoft, TextAlign::Left);
    kit::Label(row, "valueText", {170, 0}, {240, 32}, 22, palette::kTextGold, TextAlign::Right);
  }

  // The highest stage of each day played, oldest on the left; the view sizes and turns the bars.
  Node& chart = kit::Image(panel, "StageChart", art::kListInset, {0, -232}, {620, 400});
  kit::Label(chart, "chartTitleText", {0, 172}, {560, 34}, 22, palette::kWhite);
  kit::Label(chart, "chartBestText", {0, 138}, {560, 28}, 18, palette::kTextGold);
  Node& base = kit::Group(chart, "ChartBase", {0, -140}, {570, 2});
  base.bar = platform::FillBar{1.0f, {0, 0, 0, 0}, palette::kPanelRim};
  for (int i = 0; i < kStatisticsBars; ++i) {
    const std::string name = "Bar" + std::to_string(i);
    Node& bar = kit::Group(chart, name.c_str(), {0, -140}, {0, 12});
    bar.bar = platform::FillBar{1.0f, {0, 0, 0, 0}, palette::kGold};
    bar.active = false;
  }
  kit::Label(chart, "chartFirstDayText", {-200, -164}, {160, 28}, 17, palette::kTextSoft, TextAlign::Left);
  kit::Label(chart, "chartLastDayText", {200, -164}, {160, 28}, 17, palette::kTextSoft, TextAlign::Right);
}

}  // namespace screen
