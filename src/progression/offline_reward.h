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
// Coins of four seconds of play at `nowStage`: the rate that offline rewards and the golden
// weapon pay by. Single precision in this grouping, truncated; never beyond the coin counter.
int64_t OffLineCoinRate(int32_t nowStage, float buffcoinMul, int32_t rebirthSkillLvAboutCoin);
// Coins and diamonds for `seconds` away: R × (seconds / 4) and seconds / 40.
int64_t OffLineCoins(int64_t rate, int32_t seconds);
int64_t OffLineDiamonds(int32_t seconds);
// What the triple claim offers: three times the coins, or the counter's top once that would pass it.
int64_t TripleCoins(int64_t coins);
// "Away 3 h 12 min" (or "Away 12 min" under an hour), in whole minutes rounded down.
std::string AwayText(const Language& language, int64_t seconds);
}  // namespace progression

// The offer of what the squad earned while the player was away: claim it, or triple it.
class OffLine final : public platform::Behaviour {
 public:
  const char* TypeName() const override { return "OffLine"; }

  platform::Node* coinNumText = nullptr;
  platform::Node* diamondNumText = nullptr;
  FightControl* fightControl = nullptr;
  int64_t coinNum = 0, diamondNum = 0;
  Language* language = nullptr;
  platform::Node* offLineTitleText = nullptr;
  platform::Node* offLineDesText = nullptr;
  platform::Node* offLineTipsText = nullptr;
  platform::Node* offLineBtnText = nullptr;
  platform::Node* offLineAdsBtnText = nullptr;
  platform::Node* offLineAwayText = nullptr;
  int64_t awaySeconds = 0;

  OffLine();
  ~OffLine() override;
  void Init(FightControl& fightControl, int64_t coinNum, int64_t diamondNum);
  void InitUITextLanguage();
  void ClickOffLineBtn();
  void ClickDoubleOffLineBtn();
  // Set while the triple claim's advert (or letter) is out: the plain claim waits, so that one
  // offer is never paid both ways.
  bool waitingForAdvert = false;

  void Start() override;
  void DumpFields(nlohmann::json& out) const override;

 private:
  std::unique_ptr<Language> ownedLanguage_;
};
