// SPDX-License-Identifier: MIT
#include "game/fight_control.h"
#include "game/save_schema.h"
#include "platform/store/store.h"
#include "weapons/weapon_slots.h"

namespace {
// The first-start rule only applies to devices whose clock says the game was installed before this
// moment (2020-02-27 15:59:59 UTC).
constexpr int32_t kFirstStartCutOff = 1582819199;
}  // namespace

// The order matters: the first-start rule writes "weaponNum" before the weapons are read.
void FightControl::GetCustomData() {
  platform::KeyValueStore& s = Store();
  CurrencyState::Load(s);
  BattleState::Load(s);
  ShopState::Load(s);
  SettingsState::Load(s);

  isNotNew = s.GetInt(game::kIsNotNew, 0);
  s.SetInt(game::kIsNotNew, 1);
  if (isNotNew == 0 && isTiShen && DeviceNow() <= kFirstStartCutOff) s.SetInt(WeaponSlots::kWeaponNum, 8);

  WeaponSlots::Load(s);
  OfflineState::Load(s);
  GoldenWeaponState::Load(s);
  WorldBossState::Load(s);
  RebirthState::Load(s);
  CompleteWeaponProperties();
  BuffState::Load(s);
  AnalyticsState::Load(s);
  StatisticsState::Load(s);
}
