// SPDX-License-Identifier: MIT
#pragma once

class FightControl;

namespace rewards {

// Whether a tap on the hero-count button would buy a hero now (at the maximum there is no price).
bool HeroLvUpPayable(const FightControl& fc);
// Whether the free-diamond claim is ready (not in its cooldown).
bool ShopClaimReady(const FightControl& fc);

}  // namespace rewards
