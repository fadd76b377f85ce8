// SPDX-License-Identifier: MIT
#include <algorithm>
#include <string>

#include "game/fight_control.h"
#include "rewards/shop_prices.h"
#include "platform/scene/node_helpers.h"
#include "platform/store/store.h"
#include "rewards/shop_state.h"
#include "ui/language.h"

namespace {
// Pays the free-diamond claim and sells hero upgrades, keeping the results both in FightControl's
// fields and in the store. A claim needs shopCanBuy and clears it, so the cooldown tick has to set
// it again before the next one. The upgrade price comes from heroAddLevel through one function
// shared by the purchase, the button and the red dot, so they cannot disagree.
constexpr int32_t kHeroAddMax = 5;
// 40, 80, 160, 320, 640; a damaged negative level must not shift by a negative count.
int64_t HeroLvUpCost(int32_t heroAddLevel) { return int64_t{40} << std::clamp(heroAddLevel, 0, kHeroAddMax); }
}  // namespace

namespace rewards {
bool HeroLvUpPayable(const FightControl& fc) {
  return fc.heroAddLevel >= kHeroAddMax || fc.diamondNum >= HeroLvUpCost(fc.heroAddLevel);
}
bool ShopClaimReady(const FightControl& fc) { return fc.shopCanBuy != 0; }
}  // namespace rewards

bool FightControl::WatchAdsSuccess() {
  // One claim per opening: a second advert or letter asked for in the same frame pays nothing.
  if (shopCanBuy == 0) return false;
  platform::KeyValueStore& s = Store();
  // Stays open until the method returns, so the writes made by UpdateShopTitleAndTimesText fall
  // inside it too.
  platform::Transaction commit(s);  // the claim counted and its diamonds
  // The level is read before it is raised: level 3 pays 100 + 20 * 3 = 160 and the next claim 180.
  // The cast makes the product 64-bit.
  ReleaseReward(ResourceType::Diamond, 100 + 20 * static_cast<int64_t>(shopDiamondAddLevel), 50, {0, -600}, 100);
  if (shopDiamondAddLevel < kShopDiamondAddLevelMax) shopDiamondAddLevel += 1;
  s.SetInt(ShopState::kShopDiamondAddLevel, shopDiamondAddLevel);
  shopBuyDateTime = DeviceNow();
  s.SetInt(ShopState::kShopBuyDateTime, shopBuyDateTime);
  // The stored day only moves forward, so a device clock set back leaves it alone.
  if (const int32_t day = DayNumber(shopBuyDateTime); day > shopBuyDay) {
    shopBuyDay = day;
    s.SetInt(ShopState::kShopBuyDay, shopBuyDay);
  }
  shopCanBuy = 0;
  s.SetInt(ShopState::kShopCanBuy, 0);
  shopDiamondLeftTime -= 1;
  // The count runs from 5 down to 1 and wraps: a claim at 1 gives 0, which is stored as 5. The
  // claim is gated by shopCanBuy, not by this count.
  if (shopDiamondLeftTime <= 0) shopDiamondLeftTime = 5;
  s.SetInt(ShopState::kShopDiamondLeftTime, shopDiamondLeftTime);
  UpdateShopTitleAndTimesText();
  return true;
}

void FightControl::UpdateShopTitleAndTimesText() {
  platform::SetText(
      shopTitleText,
      language->GetLanguageText("MenuShopTitle", std::to_string(100 + 20 * static_cast<int64_t>(shopDiamondAddLevel))));
  if (const int32_t today = DayNumber(DeviceNow()); today > shopBuyDay) {
    platform::KeyValueStore& s = Store();
    shopDiamondLeftTime = 5;
    s.SetInt(ShopState::kShopDiamondLeftTime, 5);
    shopDiamondFreeAdsLeftTime = 100;
    s.SetInt(ShopState::kShopDiamondFreeAdsLeftTime, 100);
    shopBuyDay = today;
    s.SetInt(ShopState::kShopBuyDay, today);
  }
  platform::SetText(shopLeftTimesText, "");
}

void FightControl::UpdateHeroLvUpButtonShow() {
  const bool max = heroAddLevel >= kHeroAddMax;
  if (max) {
    platform::SetText(heroLvUpTitleText,
                      language->GetLanguageText("MenuHeroTitleMax", std::to_string(1 + kHeroAddMax)));
  } else {
    // The hero count is one more than the level, so level 2 shows 3 now and 4 after the purchase.
    platform::SetText(heroLvUpTitleText, language->GetLanguageText("MenuHeroTitle", std::to_string(1 + heroAddLevel),
                                                                   std::to_string(2 + heroAddLevel)));
    platform::SetText(heroLvUpCostDiamondNumText, std::to_string(HeroLvUpCost(heroAddLevel)));
  }
  platform::SetActive(heroLvUpCostDiamondNumText, !max);
  platform::SetActive(heroLvUpIconCostObj, !max);
  platform::SetActive(heroLvUpMaxLvText, max);
}

void FightControl::ClickHeroLvUpButton() {
  if (heroAddLevel >= kHeroAddMax) {
    ShowMsg(language->GetLanguageText("MenuHeroBuyBtnMax"));
    return;
  }
  // Taken before the level rises: at level 2 the price is 40 << 2 = 160, while after the increment
  // it would come out as 320.
  const int64_t cost = HeroLvUpCost(heroAddLevel);
  if (diamondNum < cost) {
    ShowMsg(language->GetLanguageText("CommonTipsNoDiamond"));
    return;
  }
  ShowMsg(language->GetLanguageText("MenuHeroUpgradeTips"));
  platform::Transaction commit(Store());  // the diamonds and the hero
  UpdateDiamondNum(-cost);
  heroAddLevel += 1;
  Store().SetInt(ShopState::kHeroAddLevel, heroAddLevel);
  InitHeroProperty();
  InitHero();
  // Must follow the increment, since the title and the price are built from heroAddLevel.
  UpdateHeroLvUpButtonShow();
  platform::SetActive(heroLvUpRedDotObj, false);
}

// Only ever switches the dot on; buying an upgrade is what hides it.
void FightControl::UpdateHeroLvUpRedDotShow() {
  // The level test is needed because at level 5 the cost function still returns 40 << 5 = 1280,
  // though nothing is left to buy.
  if (heroAddLevel < kHeroAddMax && diamondNum >= HeroLvUpCost(heroAddLevel))
    platform::SetActive(heroLvUpRedDotObj, true);
}
