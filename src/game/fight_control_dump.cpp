// SPDX-License-Identifier: MIT
#include <nlohmann/json.hpp>

#include "game/fight_control.h"
#include "platform/base/dump_field.h"

// Every state field under its own name (the scenario dump's "controller").
void FightControl::DumpFields(nlohmann::json& out) const {
  BattleState::Dump(out);
  CurrencyState::Dump(out);
  HeroStats::Dump(out);
  WeaponSlots::Dump(out);
  ShopState::Dump(out);
  SettingsState::Dump(out);
  OfflineState::Dump(out);
  GoldenWeaponState::Dump(out);
  WorldBossState::Dump(out);
  RebirthState::Dump(out);
  BuffState::Dump(out);
  AnalyticsState::Dump(out);
  AdsState::Dump(out);
  StatisticsState::Dump(out);
  DUMP_FIELD(out, isTiShen);
  DUMP_FIELD(out, isNotNew);
}
