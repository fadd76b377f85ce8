// SPDX-License-Identifier: MIT
#include "rewards/thanks.h"

#include <nlohmann/json.hpp>

#include "game/fight_control.h"
#include "platform/scene/engine.h"
#include "platform/scene/node_helpers.h"
#include "platform/scene/scene.h"
#include "platform/store/store.h"
#include "ui/language.h"

// Runs a letter that pays one reward and then removes its own node. Init supplies the payer and
// the amounts, Start fills in the texts, and ClickGetBtn pays through FightControl; a tap before
// Init does nothing.
Thanks::Thanks() = default;
// Defined here because the header only forward-declares Language, and unique_ptr needs the
// complete type to delete it.
Thanks::~Thanks() = default;

void Thanks::Init(FightControl& fc, int32_t kind, int64_t coin, int64_t diamond) {
  fightControl = &fc;
  type = kind;
  coinNum = coin;
  diamondNum = diamond;
}

void Thanks::Start() {
  ownedLanguage_ = std::make_unique<Language>(GetEngine().GetDevice().SystemLanguage());
  language = ownedLanguage_.get();
  platform::SetText(titleText, language->GetLanguageText("ThanksTitle"));
  platform::SetText(desText, language->GetLanguageText("ThanksDes"));
  platform::SetText(btnText, language->GetLanguageText("ThanksBtn"));
}

void Thanks::ClickGetBtn() {
  // A second tap in the same frame must not pay twice.
  if (paid_ || !fightControl) return;
  // Set before paying, so a repeated call during the payment is refused as well.
  paid_ = true;
  platform::Transaction commit(fightControl->Store());
  fightControl->PayReward(type, coinNum, diamondNum);
  GetScene().Destroy(GetNode());
}

void Thanks::DumpFields(nlohmann::json& out) const {
  out["type"] = type;
  out["coinNum"] = coinNum;
  out["diamondNum"] = diamondNum;
}
