#include "rewards/shop_state.h"

#include "platform/dump_field.h"
#include "platform/store_values.h"

void ShopState::Load(platform::KeyValueStore& s) {
  heroAddLevel = s.GetInt("heroAddLevel", 0);
  shopDiamondAddLevel = s.GetInt("shopDiamondAddLevel", 0);
  shopDiamondLeftTime = s.GetInt("shopDiamondLeftTime", 5);
  shopDiamondFreeAdsLeftTime = s.GetInt("shopDiamondFreeAdsLeftTime", 100);
  shopBuyDateTime = s.GetInt("shopBuyDateTime", 0);
  shopBuyDay = s.GetInt("shopBuyDay", 0);
  shopCanBuy = s.GetInt("shopCanBuy", 1);
}

void ShopState::Dump(nlohmann::json& out) const {
  DUMP_FIELD(out, heroAddLevel);
  DUMP_FIELD(out, shopDiamondAddLevel);
  DUMP_FIELD(out, shopDiamondLeftTime);
  DUMP_FIELD(out, shopDiamondFreeAdsLeftTime);
  DUMP_FIELD(out, shopBuyDateTime);
  DUMP_FIELD(out, shopBuyDay);
  DUMP_FIELD(out, shopCanBuy);
}
