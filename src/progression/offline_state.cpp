// SPDX-License-Identifier: MIT
#include "progression/offline_state.h"

#include <algorithm>

#include "platform/base/dump_field.h"
#include "platform/store/store_values.h"

void OfflineState::Load(platform::KeyValueStore& s) {
  offLineStartTime = s.GetInt(kOffLineStartTime, 0);
  offLineEndWebTime = s.GetInt(kOffLineEndWebTime, 0);
  // The saved stay away is a duration of at most ten hours.
  offLinePastTimeSave = std::clamp(s.GetInt(kOffLinePastTimeSave, 0), 0, 36000);
}

void OfflineState::Dump(nlohmann::json& out) const {
  DUMP_FIELD(out, offLineStartTime);
  DUMP_FIELD(out, offLineEndWebTime);
  DUMP_FIELD(out, offLinePastTimeSave);
  DUMP_FIELD(out, recordTime);
  DUMP_FIELD(out, canShowOffLineReward);
  DUMP_FIELD(out, offLineOfferClaimed);
}
