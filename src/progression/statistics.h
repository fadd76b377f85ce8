// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/scene/behaviour.h"
#include "screen/statistics_looks.h"

namespace platform {
class Node;
class Scene;
}  // namespace platform
class FightControl;
class Language;

namespace progression {

namespace templates {
inline constexpr const char* kStatistics = "Statistics";
}

// The statistics view's look with its behaviour and bindings.
void RegisterStatisticsTemplate(platform::Scene& scene);

// "[h] h [m] min" (in the player's language) of a number of seconds, whole minutes down.
std::string PlayTimeText(const Language& language, double seconds);

}  // namespace progression

// The statistics view: every counter of StatisticsState by name, and the highest stage of each
// day played as bars scaled to the best day.
class StatisticsView final : public platform::Behaviour {
 public:
  const char* TypeName() const override { return "StatisticsView"; }

  platform::Node* statisticsTitleText = nullptr;
  std::array<platform::Node*, screen::kStatisticsRows> nameTexts{}, valueTexts{};
  platform::Node* chartTitleText = nullptr;
  platform::Node* chartBestText = nullptr;
  platform::Node* chartFirstDayText = nullptr;
  platform::Node* chartLastDayText = nullptr;
  std::array<platform::Node*, screen::kStatisticsBars> bars{};
  FightControl* fightControl = nullptr;
  Language* language = nullptr;
  float sinceRefresh = 0;

  StatisticsView();
  ~StatisticsView() override;
  void Init(FightControl& fightControl);
  void InitUITextLanguage();
  // The values and the chart as they are now.
  void Refresh();
  void ClickCloseBtn();

  void Start() override;
  void Update(float frameTime) override;
  void DumpFields(nlohmann::json& out) const override;

 private:
  std::unique_ptr<Language> ownedLanguage_;
};
