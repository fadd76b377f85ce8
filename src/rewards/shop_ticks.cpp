// SPDX-License-Identifier: MIT
#include <string>

#include "game/fight_control.h"
#include "platform/scene/node_helpers.h"
#include "platform/store/store.h"
#include "rewards/shop_state.h"
#include "ui/language.h"

// The free claim comes back 59 seconds after the last one; the button counts down meanwhile.
void FightControl::TickShopCooldown() {
  if (shopCanBuy != 0) return;
  platform::SetActive(shopRedDotObj, false);
  const int32_t elapsed =
      static_cast<int32_t>(static_cast<uint32_t>(DeviceNow()) - static_cast<uint32_t>(shopBuyDateTime));
  if (elapsed >= 59) {
    shopCanBuy = 1;
    Store().SetInt(ShopState::kShopCanBuy, 1);
    platform::SetText(shopButtonText, language->GetLanguageText("MenuShopBtn"));
    platform::SetActive(shopRedDotObj, true);
  } else {
    const int64_t left = 59 - static_cast<int64_t>(elapsed);
    platform::SetText(shopButtonText, (elapsed >= 50 ? "00:0" : "00:") + std::to_string(left));
  }
}

// A new day gives the shop its daily allowance of advert claims again.
void FightControl::TickDayChange() {
  const int32_t today = DayNumber(DeviceNow());
  if (shopBuyDay >= today) return;
  shopBuyDay = today;
  Store().SetInt(ShopState::kShopBuyDay, shopBuyDay);
  shopDiamondFreeAdsLeftTime = 100;
  Store().SetInt(ShopState::kShopDiamondFreeAdsLeftTime, 100);
}
