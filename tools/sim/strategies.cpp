// SPDX-License-Identifier: MIT
#include "tools/sim/sim.h"

namespace sim {

// Holds the play styles a simulated run can follow and finds one by name. The first call to
// Strategies() builds the table and later calls return that same one, so pointers from
// FindStrategy stay valid until static destruction. Entries keep the order in which they are
// pushed.
const std::vector<Strategy>& Strategies() {
  static const std::vector<Strategy> table = [] {
    std::vector<Strategy> t;

    Strategy greedy;
    greedy.name = "greedy";
    // The text repeats the values set below by hand, so a change to one needs the other changed
    // too.
    greedy.summary =
        "looks every 5 s; cheapest level first; heroes; 300 diamonds a day of rerolls; auto boss "
        "again after +5 % power; world boss fights bought with up to half of the spare "
        "diamonds; 20 adverts an hour (buffs first); triple offline claims; away 8 h a day";
    greedy.checkSeconds = 5;
    greedy.weaponPick = WeaponPick::Cheapest;
    greedy.rerollDiamondsPerDay = 300;
    greedy.boss = BossPolicy::AutoSetting;
    greedy.bossRetryGain = 0.05;
    greedy.worldBossBuyShare = 0.5;
    greedy.rebirthSkills = {RebirthSkill::Stage, RebirthSkill::Weapon, RebirthSkill::Coin, RebirthSkill::WorldBoss};
    greedy.adsPerHour = 20;
    greedy.buffs = {3, 1, 2};
    greedy.tripleOffline = true;
    greedy.awayHours = 8;
    greedy.everyHours = 24;
    greedy.firstAwayHour = 8;
    t.push_back(greedy);

    // Fields not set here, such as buffs and tripleOffline, keep the defaults of Strategy.
    Strategy saver;
    saver.name = "saver";
    saver.summary =
        "looks every minute; newest affordable weapon first; heroes; no rerolls; boss button "
        "again after +25 % power; 4 shop adverts an hour; world boss fights kept for the "
        "killing blow; away 8 h a day";
    saver.checkSeconds = 60;
    saver.weaponPick = WeaponPick::Newest;
    saver.rerollDiamondsPerDay = 0;
    saver.boss = BossPolicy::Button;
    saver.bossRetryGain = 0.25;
    saver.rebirthSkills = {RebirthSkill::Coin, RebirthSkill::Stage};
    saver.worldBossKillingBlow = true;
    saver.adsPerHour = 4;
    saver.awayHours = 8;
    saver.everyHours = 24;
    saver.firstAwayHour = 8;
    t.push_back(saver);

    Strategy idle;
    idle.name = "idle";
    idle.summary =
        "plays 2 h then is away 4 h, round the clock; looks every 15 min; cheapest level first; "
        "heroes; no adverts, no rerolls; auto boss switched on again at every look";
    idle.checkSeconds = 900;
    idle.weaponPick = WeaponPick::Cheapest;
    idle.rerollDiamondsPerDay = 0;
    idle.boss = BossPolicy::AutoSetting;
    idle.bossRetryGain = 0;
    idle.rebirthSkills = {RebirthSkill::Stage, RebirthSkill::Coin};
    idle.adsPerHour = 0;
    idle.awayHours = 4;
    idle.everyHours = 6;
    // 4 h away in each 6 h leaves 2 h of play: play 0 to 2, away 2 to 6, play 6 to 8.
    idle.firstAwayHour = 2;
    t.push_back(idle);
    return t;
  }();
  return table;
}

const Strategy* FindStrategy(std::string_view name) {
  // Bound by reference, since the address of a loop copy would dangle; the match is exact and
  // case-sensitive.
  for (const Strategy& s : Strategies())
    if (s.name == name) return &s;
  // An unknown name gives null, which callers must check.
  return nullptr;
}

}  // namespace sim
