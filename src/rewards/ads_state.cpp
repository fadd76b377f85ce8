// SPDX-License-Identifier: MIT
#include "rewards/ads_state.h"

#include "platform/base/dump_field.h"
#include "platform/base/redact.h"

// Writes the advert state as JSON, with the game secret passed through Redact instead of being
// dumped directly like the other fields.
void AdsState::Dump(nlohmann::json& out) const {
  DUMP_FIELD(out, adsGameID);
  out["adsGameSecret"] = platform::Redact(adsGameSecret);
  DUMP_FIELD(out, adsSceneID);
  DUMP_FIELD(out, freeAdsNeedTimes);
  DUMP_FIELD(out, touchAdsType);
  DUMP_FIELD(out, adsOffLineCoinNum);
  DUMP_FIELD(out, adsOffLineDiamondNum);
  DUMP_FIELD(out, buffDes);
}
