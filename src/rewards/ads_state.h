// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

// Not stored: the advert placement and the reward that an advert under way will pay.
struct AdsState {
  std::string adsGameID, adsGameSecret, adsSceneID;
  int32_t freeAdsNeedTimes = 0;  // adverts until the next thanks letter
  int32_t touchAdsType = 1;      // reward kind of the advert under way
  int64_t adsOffLineCoinNum = 0, adsOffLineDiamondNum = 0;
  uint64_t buffDes = 0;  // node id of the buff offer that last asked for an advert

  void Dump(nlohmann::json& out) const;
};
