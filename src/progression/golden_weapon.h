// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/scene/behaviour.h"

namespace platform {
class Node;
}
class FightControl;
class Language;

namespace progression {
// Day number of a network time: ceil((t - 57600) / 86400) in single precision, so days turn at
// about midnight UTC+8.
int32_t NetworkDayNumber(int32_t t);
// "HH:MM" of a network time in UTC+8.
std::string ServerClockText(int32_t t);
}  // namespace progression

// The daily coin grant: each use pays two hours of offline output at once.
class GoldenWeapon final : public platform::Behaviour {
 public:
  const char* TypeName() const override { return "GoldenWeapon"; }

  platform::Node* addCoinText = nullptr;
  platform::Node* leftTimesText = nullptr;
  platform::Node* serverTimeText = nullptr;
  FightControl* fightControl = nullptr;
  int64_t addCoinNum = 0;
  int32_t leftTimes = 0;
  int32_t goldenWeaponTimesMax = 0, goldenWeaponTimesUsed = 0;
  int32_t showTime = 0;
  platform::Node* dropArea = nullptr;
  Language* language = nullptr;
  platform::Node* goldenWeaponTitleText = nullptr;
  platform::Node* goldenWeaponDesText = nullptr;
  platform::Node* goldenWeaponBtnText = nullptr;

  GoldenWeapon();
  ~GoldenWeapon() override;
  void Init(FightControl& fightControl, int32_t showTime);
  void InitUITextLanguage();
  void UpdateLeftTimesShow();
  void ClickAddCoinBtn();
  void ClickCloseBtn();

  void Start() override;
  void DumpFields(nlohmann::json& out) const override;

 private:
  std::unique_ptr<Language> ownedLanguage_;
};
