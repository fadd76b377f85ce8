// SPDX-License-Identifier: MIT
#include "game/save_schema.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "battle/battle_state.h"
#include "battle/currency_state.h"
#include "platform/base/printable.h"
#include "progression/golden_weapon_state.h"
#include "progression/offline_state.h"
#include "progression/rebirth_state.h"
#include "progression/statistics_state.h"
#include "progression/world_boss_state.h"
#include "rewards/buff_state.h"
#include "rewards/shop_state.h"
#include "services/analytics_state.h"
#include "ui/settings_state.h"
#include "weapons/weapon_slots.h"

namespace game {

namespace {

constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();

// Unix seconds and day numbers: the game's clock runs from 0 to the 32-bit top.
constexpr int64_t kTimeMax = kInt32Max;

constexpr KeyRule Int(std::string_view name, int64_t min, int64_t max) { return {name, KeyKind::Int, min, max}; }
constexpr KeyRule Flag(std::string_view name) { return Int(name, 0, 1); }
constexpr KeyRule Count(std::string_view name) { return Int(name, 0, kInt32Max); }
constexpr KeyRule Time(std::string_view name) { return Int(name, 0, kTimeMax); }
constexpr KeyRule Whole(std::string_view name, int64_t min, int64_t max) {
  return {name, KeyKind::Text, min, max, TextForm::WholeNumber};
}

// In the order of docs/save-format.md's key table; each line names the Load that reads it.
const KeyRule kRules[] = {
    // CurrencyState::Load: 0 .. kCounterMax; the 32-bit forms are only read, as older saves have them.
    Whole(CurrencyState::kCoinNumLong, 0, kCounterMax),
    Whole(CurrencyState::kDiamondNumLong, 0, kCounterMax),
    Whole(CurrencyState::kBlueDiamondNumLong, 0, kCounterMax),
    Whole(CurrencyState::kRebirthPointNumLong, 0, kCounterMax),
    Count(CurrencyState::kCoinNum),
    Count(CurrencyState::kDiamondNum),
    Count(CurrencyState::kBlueDiamondNum),
    Count(CurrencyState::kRebirthPointNum),
    // Rewards stored with their cost whose drops had not all arrived; paid at the next start.
    Whole(CurrencyState::kPendingCoinNumLong, 0, kCounterMax),
    Whole(CurrencyState::kPendingDiamondNumLong, 0, kCounterMax),
    Whole(CurrencyState::kPendingBlueDiamondNumLong, 0, kCounterMax),
    Whole(CurrencyState::kPendingRebirthPointNumLong, 0, kCounterMax),
    // WorldBossState::Load: the bonus level never below 0.
    Whole(WorldBossState::kWorldBossUpgradeLvLong, 0, kInt64Max),
    Count(WorldBossState::kWorldBossUpgradeLv),
    // BattleState::Load: a stage from 1; the boss flag 0 or 1.
    Int(BattleState::kNowStage, 1, kInt32Max),
    Flag(BattleState::kCanFightBoss),
    // GetCustomData: set to 1 on every start.
    Flag(kIsNotNew),
    // WeaponSlots::Load: 1 .. 9 slots open, levels from 0, properties cut at ten groups.
    Int(WeaponSlots::kWeaponNum, 1, WeaponSlots{}.weaponFunctionNumMax),
    {WeaponSlots::kWeaponLv.prefix, KeyKind::Int, 0, kInt32Max, TextForm::Any, true},
    {WeaponSlots::kWeaponProperty.prefix, KeyKind::Text, 0, 0, TextForm::PropertyGroups, true},
    // The property view takes only ten '0' / '1' flags and reads anything else as all open.
    {WeaponSlots::kWeaponPropertyLock.prefix, KeyKind::Text, 0, 0, TextForm::LockFlags, true},
    // ShopState::Load: 0 .. 5 hero upgrades, today's allowance 0 .. 5, counts from 0; the shop level
    // no higher than play can take it (one claim per cooldown), where it stops.
    Int(ShopState::kHeroAddLevel, 0, 5),
    Int(ShopState::kShopDiamondAddLevel, 0, kShopDiamondAddLevelMax),
    Time(ShopState::kShopBuyDateTime),
    Time(ShopState::kShopBuyDay),
    Int(ShopState::kShopDiamondLeftTime, 0, 5),
    Count(ShopState::kShopDiamondFreeAdsLeftTime),
    Flag(ShopState::kShopCanBuy),
    // SettingsState::Load: switches the game writes as 0 or 1.
    Flag(SettingsState::kSettingMusic),
    Flag(SettingsState::kSettingShowSkillEffect),
    Flag(SettingsState::kSettingAutoFightBoss),
    Flag(SettingsState::kSettingBatteryMode),
    // (Further settings, such as the number notation, go here.)
    Int(SettingsState::kSettingNotation, 0, 2),
    // OfflineState::Load: times, and a stay away of at most ten hours.
    Time(OfflineState::kOffLineStartTime),
    Time(OfflineState::kOffLineEndWebTime),
    Int(OfflineState::kOffLinePastTimeSave, 0, 36000),
    // GoldenWeaponState::Load: a day and counts from 0.
    Time(GoldenWeaponState::kGoldenWeaponLastDay),
    Count(GoldenWeaponState::kGoldenWeaponTimesUsed),
    Count(GoldenWeaponState::kGoldenWeaponTimesMax),
    // WorldBossState::Load.
    Time(WorldBossState::kWorldBossLastDay),
    Time(WorldBossState::kWorldBossLastFightTime),
    Count(WorldBossState::kWorldBossBuyFightTimes),
    Count(WorldBossState::kWorldBossFightTimesUsed),
    Count(WorldBossState::kWorldBossMyKillBossId),
    // RebirthState::Load: skill levels 0 .. 200000000.
    Count(RebirthState::kRebirthTimes),
    Int(RebirthState::kRebirthSkillLvAboutWeapon, 0, 200000000),
    Int(RebirthState::kRebirthSkillLvAboutCoin, 0, 200000000),
    Int(RebirthState::kRebirthSkillLvAboutStage, 0, 200000000),
    Int(RebirthState::kRebirthSkillLvAboutWorldBoss, 0, 200000000),
    // BuffState::Load: 0 .. 900 seconds left.
    Int(BuffState::kBuffHeroNumLeftTime, 0, 900),
    Int(BuffState::kBuffHeroSpeedLeftTime, 0, 900),
    Int(BuffState::kBuffCoinLeftTime, 0, 900),
    // AnalyticsState::Load: milestone counts from 0 (the advert count no higher than the shop's
    // claims, where it stops), spent totals finite and from 0.
    Count(AnalyticsState::kUnlockStageMax),
    Count(AnalyticsState::kUnlockStageRecord),
    Count(AnalyticsState::kUnlockWeaponRecord),
    Count(AnalyticsState::kUnlockHeroNumMax),
    Count(AnalyticsState::kUnlockHeroNumRecord),
    Int(AnalyticsState::kAdsGetDiamondMax, 0, kAdsGetDiamondCountMax),
    Count(AnalyticsState::kAdsGetDiamondRecord),
    {AnalyticsState::kCostDiamondMax, KeyKind::Text, 0, 0, TextForm::DecimalNumber},
    {AnalyticsState::kCostDiamondRecord, KeyKind::Text, 0, 0, TextForm::DecimalNumber},
    // (The statistics counters, named "stat...", go here.)
    // StatisticsState::Load: counts and seconds from 0; the day history is parsed, damage reads as none.
    Count(StatisticsState::kStatTimePlayed),
    Count(StatisticsState::kStatHighestStage),
    Count(StatisticsState::kStatBossesBeaten),
    Count(StatisticsState::kStatMonstersKilled),
    Count(StatisticsState::kStatAdvertsWatched),
    Count(StatisticsState::kStatRebirths),
    Count(StatisticsState::kStatOfflineTimePaid),
    {StatisticsState::kStatCoinsEarned, KeyKind::Text, 0, 0, TextForm::DecimalNumber},
    Whole(StatisticsState::kStatDiamondsEarned, 0, kInt64Max),
    Whole(StatisticsState::kStatDiamondsSpent, 0, kInt64Max),
    {StatisticsState::kStatStageHistory, KeyKind::Text, 0, 0, TextForm::Any},
};

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "[N]" with N a slot of the weapon list, written as the game writes it (no sign, no leading 0).
bool IsSlotSuffix(std::string_view rest) {
  if (rest.size() < 2 || rest.back() != ']') return false;
  const std::string_view digits = rest.substr(0, rest.size() - 1);
  if (!AllDigits(digits) || (digits.size() > 1 && digits[0] == '0') || digits.size() > 3) return false;
  int slot = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), slot);
  return slot < WeaponSlots{}.weaponFunctionNumMax;
}

std::string Range(int64_t min, int64_t max) { return std::to_string(min) + " .. " + std::to_string(max); }

// Valid UTF-8 (shortest forms, no surrogates): what a JSON document and the text table can hold.
bool IsUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1f) : n == 3 ? (c & 0x0f) : (c & 0x07);
    for (size_t k = 1; k < n; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d >> 6) != 0x2) return false;
      cp = (cp << 6) | (d & 0x3f);
    }
    if ((n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10ffff)) ||
        (cp >= 0xd800 && cp <= 0xdfff))
      return false;
    i += n;
  }
  return true;
}

std::string CheckText(const KeyRule& rule, const std::string& text) {
  switch (rule.form) {
    case TextForm::Any:
      return IsUtf8(text) ? "" : "the text is not valid UTF-8";
    case TextForm::WholeNumber: {
      int64_t v = 0;
      const char* end = text.data() + text.size();
      auto [ptr, ec] = std::from_chars(text.data(), end, v);
      if (text.empty() || ec != std::errc() || ptr != end)
        return "'" + platform::Printable(text) + "' is not a whole number";
      if (v < rule.min || v > rule.max) return platform::Printable(text) + " is outside " + Range(rule.min, rule.max);
      return "";
    }
    case TextForm::DecimalNumber: {
      // Plain digits with at most one point, as the game writes a total (never an exponent).
      const size_t point = text.find('.');
      const std::string_view whole = std::string_view(text).substr(0, point);
      const std::string_view fraction =
          point == std::string::npos ? std::string_view("0") : std::string_view(text).substr(point + 1);
      if (!AllDigits(whole) || !AllDigits(fraction))
        return "'" + platform::Printable(text) + "' is not a plain decimal number";
      double v = 0;
      std::from_chars(text.data(), text.data() + text.size(), v);
      if (!std::isfinite(v)) return "'" + platform::Printable(text) + "' is not a finite number";
      if (v < static_cast<double>(rule.min)) return platform::Printable(text) + " is below " + std::to_string(rule.min);
      return "";
    }
    case TextForm::PropertyGroups:
      if (text.size() > 30 || text.size() % 3 != 0 || (!text.empty() && !AllDigits(text)))
        return "'" + platform::Printable(text) + "' is not up to ten groups of three digits";
      return "";
    case TextForm::LockFlags:
      if (text.size() != 10 || text.find_first_not_of("01") != std::string::npos)
        return "'" + platform::Printable(text) + "' is not ten characters of 0 and 1";
      return "";
  }
  return "";
}

}  // namespace

std::span<const KeyRule> SaveKeyRules() { return kRules; }

const KeyRule* FindKeyRule(std::string_view key) {
  for (const KeyRule& rule : kRules) {
    if (!rule.perSlot) {
      if (key == rule.name) return &rule;
    } else if (key.size() > rule.name.size() && key.substr(0, rule.name.size()) == rule.name &&
               IsSlotSuffix(key.substr(rule.name.size()))) {
      return &rule;
    }
  }
  return nullptr;
}

std::string CheckSaveValue(std::string_view key, const std::variant<int32_t, std::string>& value) {
  const KeyRule* rule = FindKeyRule(key);
  if (!rule) return "the game has no such key";
  if (rule->kind == KeyKind::Int) {
    const int32_t* v = std::get_if<int32_t>(&value);
    if (!v) return "it must be an int";
    if (*v < rule->min || *v > rule->max) return std::to_string(*v) + " is outside " + Range(rule->min, rule->max);
    return "";
  }
  const std::string* text = std::get_if<std::string>(&value);
  if (!text) return "it must be text";
  return CheckText(*rule, *text);
}

}  // namespace game
