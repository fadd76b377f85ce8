// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/scene/behaviour.h"

namespace platform {
class Node;
}
class FightControl;
class Language;

// One of the three buff buttons beside the field: "Activate" while idle, the time left while the
// buff runs. It counts its own time while the game runs and saves it every second.
class Buff final : public platform::Behaviour {
 public:
  const char* TypeName() const override { return "Buff"; }

  std::array<std::string, 3> buffIconSprite;
  platform::Node* iconObj = nullptr;
  platform::Node* timeText = nullptr;
  platform::Node* unlockText = nullptr;
  std::string buffDesTemplate;
  int32_t type = 1;
  FightControl* fightControl = nullptr;
  int32_t leftTime = 0;
  float nowTime = 0;
  Language* language = nullptr;

  Buff();
  ~Buff() override;
  void Init(FightControl& fightControl, int32_t type);
  void ClickBuffBtn();
  void BuffLeftTimeToMax();
  void UpdateBuffBtnShow();
  void InitUITextLanguage();

  void Start() override;
  void Update(float frameTime) override;
  void DumpFields(nlohmann::json& out) const override;

  // The store key that holds the seconds left of buff `type`.
  static std::string_view LeftTimeKey(int32_t type);
  // "15:00", "9:05", "1:05": minutes without a leading zero, two-digit seconds.
  static std::string TimeText(int32_t seconds);

 private:
  std::unique_ptr<Language> ownedLanguage_;
};

// The offer of one buff: what it does and the button that asks for the advert.
class BuffDes final : public platform::Behaviour {
 public:
  const char* TypeName() const override { return "BuffDes"; }

  int32_t type = 1;
  FightControl* fightControl = nullptr;
  Buff* buff = nullptr;
  Language* language = nullptr;
  platform::Node* titleText = nullptr;
  platform::Node* desText = nullptr;
  platform::Node* btnText = nullptr;
  platform::Node* iconObj = nullptr;  // shows the buff's own icon

  BuffDes();
  ~BuffDes() override;
  void Init(FightControl& fightControl, Buff& buff, int32_t type);
  void ClickAdsBtn();
  void ClickCloseBtn();
  void AdsReward();
  void InitUITextLanguage();

  void Start() override;
  void DumpFields(nlohmann::json& out) const override;

 private:
  std::unique_ptr<Language> ownedLanguage_;
};
