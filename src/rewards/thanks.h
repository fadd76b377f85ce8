// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>

#include "platform/scene/behaviour.h"

namespace platform {
class Node;
}
class FightControl;
class Language;

// The thanks letter that takes an advert's place every few adverts: its one button pays the same
// reward as the advert would have.
class Thanks final : public platform::Behaviour {
 public:
  const char* TypeName() const override { return "Thanks"; }

  FightControl* fightControl = nullptr;
  int32_t type = 0;
  int64_t coinNum = 0, diamondNum = 0;
  Language* language = nullptr;
  platform::Node* titleText = nullptr;
  platform::Node* desText = nullptr;
  platform::Node* btnText = nullptr;

  Thanks();
  ~Thanks() override;
  void Init(FightControl& fightControl, int32_t type, int64_t coinNum, int64_t diamondNum);
  void ClickGetBtn();

  void Start() override;
  void DumpFields(nlohmann::json& out) const override;

 private:
  std::unique_ptr<Language> ownedLanguage_;
  bool paid_ = false;
};
