// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "battle/drop.h"
#include "platform/sdk/local_ad_sdk.h"
#include "rewards/buff.h"
#include "rewards/thanks.h"
#include "support/test_game.h"

namespace reward_test {

// The whole game with the advert stand-in: adverts load in 0.5 s and play for 5 s, unseen. The
// stage is so high that no monster dies, so no battle drop mixes with the rewards.
struct RewardGame : test::TestGame {
  explicit RewardGame(std::function<void(test::TestGame&)> seed = nullptr)
      : test::TestGame([seed](test::TestGame& t) {
          t.settings.adsLoadSeconds = 0.5;
          t.store.SetInt("nowStage", 1000000);
          if (seed) seed(t);
        }) {}

  Buff* BuffButton(int type) {
    platform::Node* n = Find("buffArea/Buff" + std::to_string(type));
    return n ? n->GetBehaviour<Buff>() : nullptr;
  }
  Thanks* Letter() {
    platform::Node* area = Find("thanksArea");
    return area ? area->GetBehaviourInChildren<Thanks>() : nullptr;
  }
  BuffDes* Offer() {
    platform::Node* area = Find("WeaponPropertyViewArea");
    return area ? area->GetBehaviourInChildren<BuffDes>() : nullptr;
  }
  int Drops(ResourceType type) {
    int n = 0;
    for (platform::Node* d : Find("dropArea")->FindAllWithTag("Drop"))
      if (auto* drop = d->GetBehaviour<Drop>(); drop && drop->resourceType == type) ++n;
    return n;
  }
  // Lets every drop in flight arrive.
  void Settle() { Seconds(2); }
};

}  // namespace reward_test
