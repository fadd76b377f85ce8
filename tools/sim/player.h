// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "tools/sim/sim.h"

class WeaponPropertyView;

namespace platform {
class Node;
}

namespace sim {

class Session;

// The scripted player. Everything it does is a tap or a hold on a button that shows, in the
// order a person would go through the screens; what it reads is what the screens show (counters,
// prices, fights left) or the game's own price formulas.
class Player {
 public:
  Player(Session& session, const Strategy& strategy, Tally& tally);

  // One look at the game: claims what waits, then buys and fights as the strategy says.
  void Act();

 private:
  void OpenTab(platform::Node* panel, const char* button);
  template <class View>
  View* OpenedView(double limitSeconds);
  bool OpenSlot(int32_t slot);

  void ClaimLetters();
  void ClaimOffline();
  std::vector<uint64_t> OfflineCoinDrops(const std::vector<uint64_t>& known);
  int64_t OfflineCoinsFlying();
  void Boss();
  void Rebirth();
  void RebirthSkills();
  void Golden();
  void WorldBoss();
  void FightWorldBoss(int32_t fights);
  int64_t SpareDiamonds() const;
  bool BuyFightAffordable(int32_t boughtToday) const;
  void Weapons();
  void Heroes();
  void Rerolls();
  void Adverts();
  bool WatchBuffAdvert(int32_t type);
  bool WatchShopAdvert();

  int32_t ChooseWeapon() const;
  WeaponPropertyView* WeaponView();
  WeaponPropertyView* OpenWeapon(int32_t id);
  void CloseViews();
  int32_t NetworkDay() const;
  bool BossRetryAllowed() const;

  Session& s_;
  const Strategy& st_;
  Tally& tally_;
  double lastAdvertAt_ = -1e9;  // simulated seconds
  int32_t goldenDay_ = 0, worldBossDay_ = 0, rerollDay_ = 0;
  int32_t rerollSpent_ = 0;
  double nextGoldenTry_ = 0, nextWorldBossTry_ = 0;  // simulated seconds
  int32_t worldBossKillTried_ = 0;                   // the boss whose last seconds were tried
  std::vector<uint64_t> offlineDrops_;               // the last offline reward's coin drops, maybe still flying
};

}  // namespace sim
