// SPDX-License-Identifier: MIT
#include <charconv>
#include <string>
#include <system_error>

#include "game/fight_control.h"
#include "platform/scene/engine.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/store/store.h"
#include "services/analytics_state.h"

namespace {

// Plain decimal digits, never an exponent ("100000", not "1e+05").
std::string NumberText(double v) {
  // The longest fixed form of a finite double takes under 330 characters (309 integer digits at
  // the top of the range, a little over 320 decimals at the bottom), so 400 always fits.
  char buf[400];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  // std::to_chars writes no terminating zero, so the string is built from the range up to end.
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

// Without an analytics SDK the event is dropped. MilestonePass has already advanced its record by
// then, so that milestone is not sent again later.
void Send(FightControl& fc, const std::string& name) {
  if (auto* analytics = fc.GetEngine().sdks.analytics) analytics->Event(name);
}

// One pass over a milestone table: raise the maximum, then send every threshold newly passed, in
// table order. Each record is saved before its event goes out, so a crash can only lose an event,
// never send one twice.
template <class T, size_t N, class Save, class Name>
void MilestonePass(FightControl& fc, T& max, T& record, const std::array<T, N>& thresholds, T v, bool raiseMax,
                   Save save, Name name) {
  // With raiseMax false, v is ignored and max is taken as an earlier pass left it. With it true,
  // the maximum is written to the store on each call, even when v did not raise it.
  if (raiseMax) {
    if (v > max) max = v;
    save(true, max);
  }
  // Nothing to send when the record has caught up with the maximum or with the last threshold. The
  // second test needs the table to be ascending, with its highest value at the end.
  if (record >= max || record >= thresholds[N - 1]) return;
  // The loop compares with the record as it was on entry, because record moves inside the loop. A
  // threshold listed twice thus sends both its events: recordWeapon ends in 350, 350, and a test
  // against the moving record would skip the second.
  const T before = record;
  for (size_t i = 0; i < N; ++i) {
    // With before = 5 and max = 17, the stage table sends 10 and 15. 5 is already reported and 20
    // is not reached, so the record ends at 15.
    if (before < thresholds[i] && thresholds[i] <= max) {
      record = thresholds[i];
      save(false, record);
      Send(fc, name(i));
    }
  }
}

// Gives 0 for empty, non-numeric or out-of-range text, since std::from_chars leaves v untouched on
// failure. It stops at the first character that does not fit, so "12.5" gives 12.
int32_t ParseInt(const std::string& s) {
  int32_t v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

// Fails to 0 in the same way as ParseInt, but also accepts fractions and exponent forms such as
// "1e5".
double ParseDouble(const std::string& s) {
  double v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

}  // namespace

// For the four milestone types, num is the new total and not an increment: it is compared with the
// stored maximum, never added to it. The three offline types ignore num.
void FightControl::ReportCustomEvent(CustomEventType type, const std::string& num) {
  platform::KeyValueStore& s = Store();
  // Builds the save callback for a pair of int counters; its bool picks the maximum's key or the
  // record's. The keys are held as views, which is fine for the static constants passed here, and
  // the store is held by reference, so the callback must not outlive this call.
  auto intSaver = [&s](std::string_view maxKey, std::string_view recordKey) {
    return [&s, maxKey, recordKey](bool isMax, int32_t v) { s.SetInt(isMax ? maxKey : recordKey, v); };
  };
  switch (type) {
    case CustomEventType::UnlockStage: {
      int32_t v = ParseInt(num);
      // Must run before the weapon pass below, which reads the unlockStageMax raised here.
      MilestonePass(*this, unlockStageMax, unlockStageRecord, recordStage, v, true,
                    intSaver(AnalyticsState::kUnlockStageMax, AnalyticsState::kUnlockStageRecord),
                    [this](size_t i) { return "unlock_lv" + std::to_string(recordStage[i]) + "_number"; });
      // Weapon unlocks depend on the stage reached, so this pass shares unlockStageMax but keeps
      // its own record. Reaching stage 50 with the stage record at 40 and the weapon record at 1
      // sends "unlock_lv50_number" above and "unlock_scepter_number" here.
      MilestonePass(*this, unlockStageMax, unlockWeaponRecord, recordWeapon, v, false,
                    intSaver(AnalyticsState::kUnlockStageMax, AnalyticsState::kUnlockWeaponRecord),
                    [this](size_t i) { return std::string(recordWeaponStr[i]); });
      break;
    }
    // Going from a record of 4 to 6 heroes sends "unlock_hero5_number" and then
    // "unlock_hero6_number".
    case CustomEventType::UnlockHeroNum:
      MilestonePass(*this, unlockHeroNumMax, unlockHeroNumRecord, recordHeroNum, ParseInt(num), true,
                    intSaver(AnalyticsState::kUnlockHeroNumMax, AnalyticsState::kUnlockHeroNumRecord),
                    [this](size_t i) { return "unlock_hero" + std::to_string(recordHeroNum[i]) + "_number"; });
      break;
    case CustomEventType::AdsGetDiamond:
      MilestonePass(*this, adsGetDiamondMax, adsGetDiamondRecord, recordAdsGetDiamond, ParseInt(num), true,
                    intSaver(AnalyticsState::kAdsGetDiamondMax, AnalyticsState::kAdsGetDiamondRecord),
                    [this](size_t i) { return "um_video_ad_watch" + std::to_string(recordAdsGetDiamond[i]); });
      break;
    // The offline events have no maximum or record: each call sends one event, and nothing is
    // stored.
    case CustomEventType::OffLineShow:
      Send(*this, "offline_revenue_showtime");
      break;
    case CustomEventType::GetOffLine:
      Send(*this, "click_reward_times");
      break;
    case CustomEventType::AdsGetOffLine:
      Send(*this, "click_adreward_times");
      break;
    // The only milestone counted in doubles, so it cannot use intSaver and brings its own
    // callback.
    case CustomEventType::CostDiamond:
      MilestonePass(
          *this, costDiamondMax, costDiamondRecord, recordCostDiamond, ParseDouble(num), true,
          [&s](bool isMax, double v) {
            // Saved as plain decimal text, the same form that builds the event name: a threshold
            // of 1500 gives "um_diamond_use1500".
            s.SetString(isMax ? AnalyticsState::kCostDiamondMax : AnalyticsState::kCostDiamondRecord, NumberText(v));
          },
          [this](size_t i) { return "um_diamond_use" + NumberText(recordCostDiamond[i]); });
      break;
  }
}
