#include "progression/offline_state.h"

#include "platform/dump_field.h"
#include "platform/store_values.h"

void OfflineState::Load(platform::KeyValueStore& s) {
  offLineStartTime = s.GetInt("offLineStartTime", 0);
  offLineEndWebTime = s.GetInt("offLineEndWebTime", 0);
  offLinePastTimeSave = s.GetInt("offLinePastTimeSave", 0);
}

void OfflineState::Dump(nlohmann::json& out) const {
  DUMP_FIELD(out, offLineStartTime);
  DUMP_FIELD(out, offLineEndWebTime);
  DUMP_FIELD(out, offLinePastTimeSave);
  DUMP_FIELD(out, recordTime);
  DUMP_FIELD(out, canShowOffLineReward);
}
