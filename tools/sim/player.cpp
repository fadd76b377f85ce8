// SPDX-License-Identifier: MIT
#include "tools/sim/player.h"

#include <algorithm>
#include <array>
#include <string>

#include "battle/drop.h"
#include "game/fight_control.h"
#include "platform/scene/node.h"
#include "platform/scene/node_helpers.h"
#include "platform/scene/scene.h"
#include "progression/golden_weapon.h"
#include "progression/offline_reward.h"
#include "progression/rebirth.h"
#include "progression/rebirth_state.h"
#include "progression/world_boss.h"
#include "progression/world_boss_state.h"
#include "rewards/buff.h"
#include "rewards/thanks.h"
#include "tools/sim/session.h"
#include "weapons/property_generator.h"
#include "weapons/weapon.h"
#include "weapons/weapon_catalogue.h"
#include "weapons/weapon_property_view.h"

namespace sim {

namespace {

// Plays the game as a person would, by finding nodes in the scene and tapping them through the
// Session. Act makes one pass over the screens; a step that needs a weapon card's panel opens it
// with OpenSlot, waits in OpenedView until it has started, and usually leaves through CloseViews.
// Taps run frames, so counters and views can change under a method: steps compare the game's state
// before and after a tap, and the longer ones find views again by node id. Days, retry times and
// drop ids kept in the Player carry over from one pass to the next.
constexpr const char* kViewArea = "WeaponPropertyViewArea";
constexpr int32_t kHeroAddMax = 5;
constexpr int32_t kWeaponSkillMax = 120;
// Indexed by slot number. ChooseWeapon uses a weapon id as the index, so the weapons' names must
// stay at the positions of their ids.
const std::array<std::string, weapons::kSlotCount> kSlotNames = {"Weapon0", "Weapon1", "Weapon2", "Weapon3", "Weapon4",
                                                                 "Weapon5", "Weapon6", "Weapon7", "Weapon8"};

// Gives null both when the area is missing and when no such behaviour sits under it, so callers
// need a single test.
template <class View>
View* ViewIn(Session& s, const char* area) {
  platform::Node* a = s.Named(area);
  return a ? a->GetBehaviourInChildren<View>() : nullptr;
}

// Accepts a null view and then gives null, which Session::Click refuses, so lookups can be nested
// inside a tap without a check of their own.
platform::Node* Part(platform::Behaviour* view, const char* name) {
  return view ? view->GetNode().Find(name, true) : nullptr;
}

// The number a label shows, or -1 when it shows none.
int64_t LabelNumber(const platform::Node* label) {
  if (!label || !label->text) return -1;
  try {
    // std::stoll reads the leading integer and ignores what follows, so "250 left" gives 250. Text
    // without a leading number, or one too large, throws and ends up as -1.
    return std::stoll(label->text->content);
  } catch (...) {
    return -1;
  }
}

}  // namespace

Player::Player(Session& session, const Strategy& strategy, Tally& tally) : s_(session), st_(strategy), tally_(tally) {}

// The order matters. Waiting rewards are claimed before anything is bought, Golden and WorldBoss
// run before Weapons so that what they earn can be spent in the same pass, and Heroes comes before
// Rerolls because both pay in diamonds.
void Player::Act() {
  ClaimLetters();
  ClaimOffline();
  Boss();
  Rebirth();
  Golden();
  WorldBoss();
  Weapons();
  Heroes();
  Rerolls();
  Adverts();
  RebirthSkills();
}

// ---- Screens ----

void Player::OpenTab(platform::Node* panel, const char* button) {
  // Taps only when the panel is hidden, so an open tab costs neither a frame nor a line in the tap
  // log.
  if (!platform::Showing(panel)) s_.Click(button);
}

// Looks the view up again on each check, because it may appear some frames after the tap. The type
// decides which view counts: another kind of view in the area leads to null after the time limit.
template <class View>
View* Player::OpenedView(double limitSeconds) {
  View* v = nullptr;
  s_.RunUntil(
      [&] {
        v = ViewIn<View>(s_, kViewArea);
        return v && v->Started();
      },
      limitSeconds);
  return v && v->Started() ? v : nullptr;
}

// True means only that a tap was made on the card or its look button. Callers still have to wait
// with OpenedView to learn whether the panel came up. A slot number outside kSlotNames throws from
// at().
bool Player::OpenSlot(int32_t slot) {
  CloseViews();
  OpenTab(s_.Fc().weaponTab, "weaponTabButton");
  platform::Node* item = s_.Shown(kSlotNames.at(static_cast<size_t>(slot)));
  if (!item) return false;
  auto* w = item->GetBehaviour<Weapon>();
  // A card in any state but Open is left untapped, and the caller gives up its step.
  if (!w || w->weaponState != Weapon::WeaponState::Open) return false;
  // "UP" buys on the spot; the card opens the panel whichever button it shows.
  return s_.Click(item->Find("buttonLookObj", true)) || s_.Click(item);
}

// Closes one view per round, since closing one may uncover or bring up another. The guard ends the
// loop after eight rounds even if views keep coming.
void Player::CloseViews() {
  for (int guard = 0; guard < 8; ++guard) {
    platform::Node* area = s_.Named(kViewArea);
    if (!area) return;
    platform::Node* open = nullptr;
    // With several active children the last one wins, and the next round takes the one before it.
    for (auto& c : area->Children())
      if (c->IsAlive() && c->active) open = c.get();
    if (!open) return;
    // A reroll that waits is kept: the strategies keep what they paid for.
    if (!s_.Click(open->Find("saveNewPropertyButton", true)) && !s_.Click(open->Find("closeButton", true))) {
      // Destroying a node is not a tap, so a script made from the log could not repeat it; the log
      // is marked before it happens.
      s_.Unreplayable("a view without a way out was removed");
      s_.GetEngine().GetScene().Destroy(*open);  // a view without a way out: never expected
      s_.Frame();
    }
  }
}

int32_t Player::NetworkDay() const { return progression::NetworkDayNumber(s_.Now()); }

// ---- Rewards waiting ----

void Player::ClaimLetters() {
  // Takes at most eight letters in a pass; any further ones wait for the next pass. A letter whose
  // button cannot be tapped ends the loop at once.
  for (int guard = 0; guard < 8; ++guard) {
    Thanks* t = ViewIn<Thanks>(s_, "thanksArea");
    if (!t) return;
    s_.RunUntil([&] { return t->Started(); }, 1);
    if (!s_.Click(Part(t, "getButton"))) return;
    ++tally_.thanksLetters;
  }
}

// Claims the offline reward, tripled by an advert when the strategy wants it and one is ready,
// otherwise plain. The reward is taken to be claimed when its view is gone, so the view's node id
// is what the later steps test.
void Player::ClaimOffline() {
  OffLine* o = ViewIn<OffLine>(s_, "offLineArea");
  if (!o) return;
  s_.RunUntil([&] { return o->Started(); }, 1);
  platform::Scene& scene = s_.GetEngine().GetScene();
  const uint64_t id = o->GetNode().Id();
  // Read now, because the view that holds these amounts may be destroyed by the claim.
  const int64_t coins = o->coinNum, diamonds = o->diamondNum;
  // The coin drops already in flight, noted so that those of this claim can be told apart
  // afterwards.
  const std::vector<uint64_t> before = OfflineCoinDrops({});
  bool triple = false;
  if (st_.tripleOffline && s_.Fc().AdsisReady() && s_.Click(Part(o, "offLineAdsButton"))) {
    // Ends when the reward's view closes or a thanks letter appears. A letter is counted by
    // ClaimLetters and not as a watched advert.
    s_.RunUntil([&] { return !platform::FindBehaviour<OffLine>(scene, id) || ViewIn<Thanks>(s_, "thanksArea"); }, 12);
    if (ViewIn<Thanks>(s_, "thanksArea"))
      ClaimLetters();
    else if (!platform::FindBehaviour<OffLine>(scene, id))
      ++tally_.adverts;
    triple = !platform::FindBehaviour<OffLine>(scene, id);
  }
  // The view is still there if no advert was tried or the advert paid nothing; then the plain
  // button takes the single reward.
  if (OffLine* still = platform::FindBehaviour<OffLine>(scene, id)) s_.Click(Part(still, "offLineButton"));
  // Nothing was claimed, so nothing is tallied, and the next pass tries again.
  if (platform::FindBehaviour<OffLine>(scene, id)) return;
  ++tally_.offlineClaims;
  if (triple) ++tally_.offlineTriple;
  // Coins go through the game's own tripling, while diamonds are multiplied here: 20 diamonds
  // count as 60.
  tally_.offlineCoins += triple ? progression::TripleCoins(coins) : coins;
  // Keeps only the drops that this claim started, for Rebirth to check later whether they have
  // landed.
  offlineDrops_ = OfflineCoinDrops(before);
  tally_.offlineDiamonds += triple ? diamonds * 3 : diamonds;
}

// The coin drops of a claimed reward in flight (they pay from the pending reward), leaving out
// those in `known`.
std::vector<uint64_t> Player::OfflineCoinDrops(const std::vector<uint64_t>& known) {
  std::vector<uint64_t> ids;
  for (Drop* d : s_.Fc().DropsInFlight()) {
    const uint64_t id = d->GetNode().Id();
    if (d->resourceType == ResourceType::Coin && d->fromPending && d->isAlive &&
        std::find(known.begin(), known.end(), id) == known.end())
      ids.push_back(id);
  }
  return ids;
}

// What of the last offline reward is still flying: a rebirth now would reset the coins before it
// lands.
int64_t Player::OfflineCoinsFlying() {
  // Ids are kept instead of pointers because a drop can be destroyed between passes. One that is
  // gone no longer counts as flying and adds nothing.
  platform::Scene& scene = s_.GetEngine().GetScene();
  int64_t sum = 0;
  for (uint64_t id : offlineDrops_)
    if (Drop* d = platform::FindBehaviour<Drop>(scene, id); d && d->isAlive) sum += d->realDropNum;
  return sum;
}

// ---- Boss ----

bool Player::BossRetryAllowed() const {
  // Session::Watch notes the stage and the power at a lost boss fight. A different stage allows a
  // try at once; on the same stage the power must have grown by the strategy's share. With a loss
  // at 1000 power and a gain of 0.1, the next try needs 1100.
  FightControl& fc = s_.Fc();
  if (s_.lostStage != fc.nowStage) return true;
  return fc.GetPowerPoint() >= s_.lostPower * (1.0 + st_.bossRetryGain);
}

void Player::Boss() {
  FightControl& fc = s_.Fc();
  if (!BossRetryAllowed()) return;
  if (st_.boss == BossPolicy::AutoSetting) {
    // The setting is already on, so there is nothing left to tap.
    if (fc.settingAutoFightBoss != 0) return;
    OpenTab(fc.settingTab, "settingTabButton");
    s_.Click(fc.autoFightBossOffButton);  // shown while the setting is off; a tap turns it on
  } else {
    s_.Click(fc.normalButCanFightBossButton);
  }
}

// ---- Rebirth ----

void Player::Rebirth() {
  // Goes through the rebirth panel in two taps, ask and confirm, and corrects the offline coin
  // tally for coins that the rebirth wipes while they are still in the air.
  FightControl& fc = s_.Fc();
  if (!st_.rebirth) return;
  const int32_t times = std::max(s_.Store().GetInt(RebirthState::kRebirthTimes, 0), 0);
  // The stage needed rises by 1000 with each rebirth: the first needs stage 1000, and after two
  // rebirths it takes stage 3000.
  if (fc.nowStage < 1000 * times + 1000) return;
  if (!OpenSlot(weapons::kRebirthSlot)) return;
  ::Rebirth* r = OpenedView<::Rebirth>(1);
  // The rebirth asks first; the answer is handled before the next frame moves any drop, so
  // what flies at that moment is what it wipes.
  if (!r || !s_.Click(Part(r, "rebirthButton"))) return;
  const int64_t flying = OfflineCoinsFlying();
  if (!s_.Click(Part(r, "rebirthConfirmButton"))) return;
  // The tally moves only when the stored count went up. With 500 offline coins counted and 200 of
  // them flying, 300 stay in offlineCoins and 200 go to offlineCoinsWiped.
  if (s_.Store().GetInt(RebirthState::kRebirthTimes, 0) > times) {
    tally_.offlineCoins -= flying;
    tally_.offlineCoinsWiped += flying;
    offlineDrops_.clear();
  }
  // The rebirth points fly to their counter first.
  s_.RunUntil([&] { return fc.DropsInFlight().empty(); }, 5);
  CloseViews();
}

void Player::RebirthSkills() {
  FightControl& fc = s_.Fc();
  if (st_.rebirthSkills.empty()) return;
  // Picks the cheapest skill that the points can pay for, or null when there is none. On equal
  // cost the one listed first in the strategy stays. With 10 points and costs of 12, 7 and 4 it
  // picks the one for 4.
  auto next = [&]() -> const char* {
    const char* button = nullptr;
    int64_t best = 0;
    for (RebirthSkill k : st_.rebirthSkills) {
      int64_t cost = 0;
      const char* name = nullptr;
      switch (k) {
        case RebirthSkill::Weapon:
          // This continue belongs to the loop over the skills, so a weapon skill at its limit is
          // left out of the choice.
          if (fc.rebirthSkillLvAboutWeapon >= kWeaponSkillMax) continue;
          cost = progression::RebirthWeaponSkillCost(fc.rebirthSkillLvAboutWeapon);
          name = "weaponAboutButton";
          break;
        case RebirthSkill::Coin:
          cost = progression::RebirthCoinSkillCost(fc.rebirthSkillLvAboutCoin);
          name = "coinAboutButton";
          break;
        case RebirthSkill::Stage:
          cost = progression::RebirthStageSkillCost(fc.rebirthSkillLvAboutStage);
          name = "stageAboutButton";
          break;
        case RebirthSkill::WorldBoss:
          cost = progression::RebirthWorldBossSkillCost(fc.rebirthSkillLvAboutWorldBoss);
          name = "worldBossAboutButton";
          break;
      }
      if (cost <= fc.rebirthPointNum && (!button || cost < best)) {
        button = name;
        best = cost;
      }
    }
    return button;
  };
  // Asked before the panel is opened, so a pass that can afford nothing makes no taps.
  if (!next()) return;
  if (!OpenSlot(weapons::kRebirthSlot)) return;
  ::Rebirth* r = OpenedView<::Rebirth>(1);
  if (!r) return;
  for (int guard = 0; guard < 10000; ++guard) {
    const char* button = next();
    const int64_t before = fc.rebirthPointNum;
    // Points that did not fall mean that the tap bought nothing; stopping here keeps the loop from
    // tapping the same button over and over. The choice is made anew each round because costs and
    // points have changed.
    if (!button || !s_.Click(Part(r, button)) || fc.rebirthPointNum >= before) break;
    ++tally_.rebirthSkillLevels;
  }
  CloseViews();
}

// ---- Golden weapon and world boss ----

void Player::Golden() {
  FightControl& fc = s_.Fc();
  if (!st_.goldenWeapon || fc.nowStage < weapons::kUnlockStage[weapons::kGoldenWeaponSlot]) return;
  // Skips the pass while a failed try is being waited out, and when the weapon was already opened
  // on this network day.
  if (s_.SimSeconds() < nextGoldenTry_ || NetworkDay() == goldenDay_) return;
  if (!OpenSlot(weapons::kGoldenWeaponSlot)) return;
  ++tally_.networkAsks;
  GoldenWeapon* g = OpenedView<GoldenWeapon>(2);
  if (!g) {
    // The view needs the network time: try again in ten minutes.
    ++tally_.networkFailures;
    nextGoldenTry_ = s_.SimSeconds() + 600;
    return;
  }
  ++tally_.goldenOpens;
  // The day is noted once the view has opened, even if no use follows, so there is one successful
  // opening per network day.
  goldenDay_ = NetworkDay();
  while (g->leftTimes > 0 && s_.Click(Part(g, "addCoinButton"))) ++tally_.goldenUses;
  // Gives the drops up to five seconds to land, so that Weapons can spend their coins later in
  // this pass.
  s_.RunUntil([&] { return fc.DropsInFlight().empty(); }, 5);
  CloseViews();
}

void Player::WorldBoss() {
  FightControl& fc = s_.Fc();
  // Decides when to fight and how often, and leaves the fighting to FightWorldBoss. Without the
  // killing blow policy it fights whenever fights are left or one can be bought; with it, it waits
  // for a boss's last seconds or the last hour of the day.
  if (!st_.worldBoss || fc.nowStage < weapons::kUnlockStage[weapons::kWorldBossSlot]) return;
  if (s_.SimSeconds() < nextWorldBossTry_) return;
  platform::KeyValueStore& store = s_.Store();
  const int32_t day = NetworkDay();
  // What the view will say: a new day gives the free fights back.
  const int32_t left = day > fc.worldBossLastDay
                           ? progression::WorldBossLeftTimes(fc.rebirthSkillLvAboutWorldBoss, 0, 0)
                           : progression::WorldBossLeftTimes(fc.rebirthSkillLvAboutWorldBoss,
                                                             store.GetInt(WorldBossState::kWorldBossBuyFightTimes, 0),
                                                             store.GetInt(WorldBossState::kWorldBossFightTimesUsed, 0));
  const int32_t bought = day > fc.worldBossLastDay ? 0 : store.GetInt(WorldBossState::kWorldBossBuyFightTimes, 0);
  // With no fights left there is still a reason to go in if one can be bought, but not under the
  // killing blow policy, which works with the fights it has.
  if (left <= 0 && (st_.worldBossKillingBlow || !BuyFightAffordable(bought))) return;
  if (!st_.worldBossKillingBlow) {
    FightWorldBoss(left);
    return;
  }
  // The schedule is the same for everyone: the boss's last seconds pay ten times. One fight is
  // kept for each death; what is left goes in the last hour of the network day.
  const int32_t now = s_.Now();
  const progression::WorldBossMoment m =
      progression::WorldBossAt(now, progression::WorldBossFirstTime(fc.worldBossisApple));
  const int64_t toDeath = int64_t{m.bossDeadTime} - now;
  // The window is as long as the time between checks plus some slack, so that a pass falls into
  // it. With 60 seconds between checks it runs from 65 down to 3 seconds before the death.
  if (m.bossID != worldBossKillTried_ && toDeath >= 3 && toDeath <= st_.checkSeconds + 5) {
    // Marked before the fight, so a failed attempt is not repeated for the same boss.
    worldBossKillTried_ = m.bossID;
    // Aims at two and a half seconds before the end: a boss that dies at 1000 is fought from
    // 997.5. The time limit below is longer than the longest wait the window allows.
    const double at = static_cast<double>(m.bossDeadTime) - 2.5;
    s_.RunUntil([&] { return s_.GetEngine().GetDevice().NowSeconds() >= at; }, st_.checkSeconds + 10);
    FightWorldBoss(1);
    return;
  }
  // The second at which the given network day ends. For day 1 that is 57600 + 86400 = 144000, so
  // the remaining fights are used from 140400 on.
  const int64_t dayEnd = 57600 + int64_t{86400} * day;
  if (dayEnd - now <= 3600) FightWorldBoss(left);
}

// What is left after the price of the next hero is set aside, never below zero. With 300 diamonds
// and a hero at 250 it is 50; with 100 diamonds it is 0. A label without a number gives -1, which
// then counts as no reserve.
int64_t Player::SpareDiamonds() const {
  FightControl& fc = s_.Fc();
  // Heroes come first: the diamonds for the next one are not spent elsewhere.
  const int64_t reserve =
      st_.buyHeroes && fc.heroAddLevel < kHeroAddMax ? LabelNumber(fc.heroLvUpCostDiamondNumText) : 0;
  return std::max<int64_t>(fc.diamondNum - std::max<int64_t>(reserve, 0), 0);
}

// A share of zero or less switches buying off. With a share of 0.1 and 200 spare diamonds, a fight
// may cost up to 20.
bool Player::BuyFightAffordable(int32_t boughtToday) const {
  if (st_.worldBossBuyShare <= 0) return false;
  const auto cost = static_cast<double>(progression::WorldBossBuyTimesCost(boughtToday));
  return cost <= st_.worldBossBuyShare * static_cast<double>(SpareDiamonds());
}

// Makes up to the given number of fights, then buys and fights more if the strategy allows, and
// finally spends the blue diamonds. A view that does not open counts as a network failure and puts
// off the next try by ten minutes.
void Player::FightWorldBoss(int32_t fights) {
  FightControl& fc = s_.Fc();
  platform::KeyValueStore& store = s_.Store();
  platform::Scene& scene = s_.GetEngine().GetScene();
  if (!OpenSlot(weapons::kWorldBossSlot)) return;
  ++tally_.networkAsks;
  ::WorldBoss* opened = OpenedView<::WorldBoss>(2);
  if (!opened) {
    ++tally_.networkFailures;
    nextWorldBossTry_ = s_.SimSeconds() + 600;
    return;
  }
  ++tally_.worldBossOpens;
  const uint64_t id = opened->GetNode().Id();
  // The view can go away during any frame, so it is looked up by id after each tap or wait and may
  // come back null.
  auto view = [&] { return platform::FindBehaviour<::WorldBoss>(scene, id); };
  // One complete fight, from waiting out the pause to taking the reward. False ends the whole
  // series, because then no fights are left, the button could not be tapped or no result came.
  auto fight = [&] {
    ::WorldBoss* v = view();
    if (!v || v->leftTimes <= 0) return false;
    // Fights must be five seconds apart by the network clock.
    const int32_t last = store.GetInt(WorldBossState::kWorldBossLastFightTime, 0);
    // The clock counts whole seconds, so only a difference of six proves that more than five have
    // passed.
    s_.RunUntil([&] { return int64_t{s_.Now()} - last >= 6; }, 10);
    // The id of the last boss this player killed; a change after the fight means that this fight
    // was the killing one.
    const int32_t killedBefore = store.GetInt(WorldBossState::kWorldBossMyKillBossId, 0);
    if (!s_.Click(Part(v, "fightButton"))) return false;
    s_.RunUntil([&] { return !view() || platform::Showing(view()->fightResultView); }, 2);
    v = view();
    if (!v || !platform::Showing(v->fightResultView)) {
      ++tally_.networkFailures;
      return false;
    }
    ++tally_.worldBossFights;
    if (store.GetInt(WorldBossState::kWorldBossMyKillBossId, 0) != killedBefore) ++tally_.worldBossKills;
    s_.Click(Part(v, "getFightRewardButton"));
    return true;
  };
  bool fighting = true;
  for (int32_t k = 0; k < fights && fighting; ++k) fighting = fight();
  // Then fights bought with diamonds, one at a time while the next costs at most the strategy's
  // share of the spare diamonds (the price doubles with each fight bought that day).
  for (int guard = 0; fighting && guard < 64; ++guard) {
    ::WorldBoss* v = view();
    // Buys only when no fight is left, and checks the price again each round, since both the price
    // and the spare diamonds have changed.
    if (!v || v->leftTimes > 0 || !BuyFightAffordable(v->worldBossBuyFightTimes)) break;
    if (!platform::Showing(v->addTimesView)) s_.Click(Part(v, "addTimesButton"));
    // The price the view shows; the counter may also take a diamond drop landing in the frame.
    const int64_t price = v->buyTimesCostNum;
    const int32_t before = v->worldBossBuyFightTimes;
    // The view is fetched again after the tap and before its counter is read. Only a higher
    // counter proves the purchase.
    const bool bought = s_.Click(Part(v, "buyTimesButton")) && (v = view()) && v->worldBossBuyFightTimes > before;
    if ((v = view())) s_.Click(Part(v, "addTimesCloseButton"));
    if (!bought) break;
    ++tally_.worldBossBought;
    tally_.worldBossBoughtDiamonds += price;
    // The bought fight is used right away, so the next round starts with none left.
    fighting = fight();
  }
  // The blue diamonds fly in; then a long press puts all of them into the attack bonus.
  s_.RunUntil([&] { return fc.DropsInFlight().empty(); }, 5);
  if (::WorldBoss* v = view(); v && fc.blueDiamondNum >= v->upgradeCostNum) {
    const int64_t before = fc.worldBossUpgradeLv;
    s_.Hold(Part(v, "upgradeButton"), 1.1);
    // The hold can raise several levels, so the gain is measured as a difference instead of being
    // counted as one.
    tally_.worldBossBonusLevels += fc.worldBossUpgradeLv - before;
  }
  CloseViews();
}

// ---- Weapons, heroes, rerolls ----

int32_t Player::ChooseWeapon() const {
  // Considers open weapons that are below their limit and affordable. Newest takes the highest id,
  // and otherwise the lowest cost wins, with ties going to the lower id. With 100 coins and costs
  // of 90, 50 and 50 for ids 0 to 2, Newest picks 2 and the other policy picks 1.
  FightControl& fc = s_.Fc();
  int32_t pick = -1;
  int64_t pickCost = 0;
  for (int32_t id = 0; id < weapons::kWeaponCount; ++id) {
    platform::Node* item = s_.Named(kSlotNames[static_cast<size_t>(id)]);
    const Weapon* w = item ? item->GetBehaviour<Weapon>() : nullptr;
    if (!w || w->weaponState != Weapon::WeaponState::Open) continue;
    const int32_t lv = fc.GetWeaponLv(id);
    // The level limit does not apply to this one weapon.
    if (id != weapons::kShadowBlade && lv >= weapons::kLevelLimit) continue;
    const int64_t cost = weapons::UpgradeCostCoin(id, lv);
    if (fc.coinNum < cost) continue;
    const bool better = st_.weaponPick == WeaponPick::Newest ? true : (pick < 0 || cost < pickCost);
    if (better) {
      pick = id;
      pickCost = cost;
    }
  }
  return pick;
}

WeaponPropertyView* Player::WeaponView() {
  WeaponPropertyView* v = ViewIn<WeaponPropertyView>(s_, kViewArea);
  return v && v->IsAlive() ? v : nullptr;
}

WeaponPropertyView* Player::OpenWeapon(int32_t id) {
  // Keeps using the panel when it already shows this weapon, so that buying many levels in a row
  // does not close and reopen it each time.
  if (WeaponPropertyView* v = WeaponView(); v && v->weaponID == id && v->Started()) return v;
  if (!OpenSlot(id)) return nullptr;
  return OpenedView<WeaponPropertyView>(1);
}

// Chooses again after each level, because the coins have shrunk and the costs have moved. It stops
// when nothing is affordable, the panel does not open or a tap leaves the level unchanged.
void Player::Weapons() {
  FightControl& fc = s_.Fc();
  OpenTab(fc.weaponTab, "weaponTabButton");
  for (int guard = 0; guard < 100000; ++guard) {
    const int32_t id = ChooseWeapon();
    if (id < 0) break;
    WeaponPropertyView* v = OpenWeapon(id);
    if (!v) break;
    const int32_t before = fc.GetWeaponLv(id);
    if (!s_.Click(v->upgradeButton) || fc.GetWeaponLv(id) == before) break;
    ++tally_.weaponLevels;
  }
  // The panel stays open until another one is needed, as a player buying level after level
  // leaves it.
}

void Player::Heroes() {
  FightControl& fc = s_.Fc();
  if (!st_.buyHeroes) return;
  while (fc.heroAddLevel < kHeroAddMax) {
    OpenTab(fc.heroTab, "heroTabButton");
    const int64_t price = LabelNumber(fc.heroLvUpCostDiamondNumText);
    // A price of -1 means that the label shows no number, and then nothing is bought.
    if (price < 0 || fc.diamondNum < price) return;
    const int32_t before = fc.heroAddLevel;
    if (!s_.Click("heroLvUpButton") || fc.heroAddLevel == before) return;
    ++tally_.heroes;
  }
}

void Player::Rerolls() {
  FightControl& fc = s_.Fc();
  if (st_.rerollDiamondsPerDay <= 0) return;
  const int32_t day = FightControl::DayNumber(s_.Now());
  // A new day gives the whole reroll budget back.
  if (day != rerollDay_) {
    rerollDay_ = day;
    rerollSpent_ = 0;
  }
  // Heroes come first: the diamonds for the next one are not spent on rerolls.
  const int64_t reserve =
      st_.buyHeroes && fc.heroAddLevel < kHeroAddMax ? LabelNumber(fc.heroLvUpCostDiamondNumText) : 0;
  // The newest weapon with property lines hits hardest: its lines are the ones worth rolling.
  int32_t target = -1;
  for (int32_t id = 0; id < weapons::kWeaponCount; ++id)
    if (fc.GetWeaponLv(id) >= 5) target = id;
  if (target < 0) return;
  const int32_t cost = weapons::RerollAllCost(target);
  for (int guard = 0; guard < 1000; ++guard) {
    // Both the daily budget and the hero reserve must hold after the roll. With a budget of 100
    // and a cost of 30, three rolls fit (90), and the fourth would reach 120.
    if (rerollSpent_ + cost > st_.rerollDiamondsPerDay || fc.diamondNum - cost < std::max<int64_t>(reserve, 0)) break;
    WeaponPropertyView* v = OpenWeapon(target);
    if (!v) break;
    const int64_t before = fc.diamondNum;
    // Diamonds that did not fall mean that the roll did not happen, so neither the budget nor the
    // tally is charged.
    if (!s_.Click(Part(v, "randomAllButton")) || fc.diamondNum >= before) break;
    // Accepts the new lines before the next roll.
    s_.Click(Part(v, "saveNewPropertyButton"));
    rerollSpent_ += cost;
    ++tally_.rerolls;
    tally_.rerollDiamonds += cost;
  }
  CloseViews();
}

// ---- Adverts ----

void Player::Adverts() {
  if (st_.adsPerHour <= 0) return;
  // Spreads the adverts evenly: four per hour means at least 900 seconds between them. The start
  // value of lastAdvertAt_ lies so far back that the first one is due at once.
  if (s_.SimSeconds() - lastAdvertAt_ < 3600.0 / st_.adsPerHour) return;
  // The strategy's list is an order of preference, and one advert at most is watched per call. The
  // shop comes last. The time is noted only on success, so a failed attempt is made again in the
  // next pass.
  for (int32_t type : st_.buffs)
    if (WatchBuffAdvert(type)) {
      lastAdvertAt_ = s_.SimSeconds();
      return;
    }
  if (WatchShopAdvert()) lastAdvertAt_ = s_.SimSeconds();
}

bool Player::WatchBuffAdvert(int32_t type) {
  FightControl& fc = s_.Fc();
  platform::Node* button = s_.Shown("Buff" + std::to_string(type));
  Buff* buff = button ? button->GetBehaviour<Buff>() : nullptr;
  // A buff that is still running is not renewed.
  if (!buff || buff->leftTime > 0 || !fc.AdsisReady()) return false;
  CloseViews();
  if (!s_.Click(button)) return false;
  BuffDes* offer = OpenedView<BuffDes>(1);
  if (!offer || !s_.Click(Part(offer, "adsButton"))) {
    CloseViews();
    return false;
  }
  s_.RunUntil([&] { return buff->leftTime > 0 || ViewIn<Thanks>(s_, "thanksArea"); }, 12);
  const bool letter = ViewIn<Thanks>(s_, "thanksArea") != nullptr;
  if (letter) ClaimLetters();
  CloseViews();
  // The buff's own time decides the success, whether an advert or a thanks letter started it. A
  // letter is left out of the advert count but still counts as a buff advert.
  if (buff->leftTime <= 0) return false;
  if (!letter) ++tally_.adverts;
  ++tally_.buffAdverts;
  return true;
}

bool Player::WatchShopAdvert() {
  FightControl& fc = s_.Fc();
  if (fc.shopCanBuy == 0 || !fc.AdsisReady()) return false;
  OpenTab(fc.shopTab, "shopTabButton");
  if (!s_.Click("shopButton")) return false;
  // Waits until the shop offer is used up or a letter appears. As with buffs, the game's state
  // decides afterwards whether it worked.
  s_.RunUntil([&] { return fc.shopCanBuy == 0 || ViewIn<Thanks>(s_, "thanksArea"); }, 12);
  const bool letter = ViewIn<Thanks>(s_, "thanksArea") != nullptr;
  if (letter) ClaimLetters();
  if (fc.shopCanBuy != 0) return false;
  if (!letter) ++tally_.adverts;
  return true;
}

}  // namespace sim
