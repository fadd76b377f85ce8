// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <variant>

#include "platform/net/http.h"
#include "progression/offline_reward.h"
#include "support/test_game.h"

namespace progression_test {

// A game session on a save carried over from the last one, asking the network time of `server`.
struct Session {
  // `stage` is the first session's stage; later sessions carry theirs with the save.
  Session(const platform::MemoryStore* from, double clock, int port, int32_t stage = 1000000) {
    game = std::make_unique<test::TestGame>(
        [&](test::TestGame& t) {
          if (from)
            for (const auto& e : const_cast<platform::MemoryStore*>(from)->All()) {
              if (auto* i = std::get_if<int32_t>(&e.value))
                t.store.SetInt(e.key, *i);
              else
                t.store.SetString(e.key, std::get<std::string>(e.value));
            }
          if (!from) t.store.SetInt("nowStage", stage);
          t.settings.timeServiceScheme = "http";
          t.settings.timeServiceHost = "127.0.0.1:" + std::to_string(port);
          http = std::make_unique<platform::HttpClient>(2.0);
          t.engine.http = http.get();
          platform::HttpClient* h = http.get();
          t.engine.AddPoller([h] { h->Poll(); });
        },
        clock);
  }
  // Runs game time until `pred` holds, polling HTTP for real as it goes (at most `limit` seconds).
  template <class Pred>
  bool RunUntil(Pred pred, double limit = 8) {
    for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
      if (pred()) return true;
      game->Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return pred();
  }
  OffLine* View() {
    platform::Node* area = game->Find("offLineArea");
    return area ? area->GetBehaviourInChildren<OffLine>() : nullptr;
  }
  std::unique_ptr<platform::HttpClient> http;
  std::unique_ptr<test::TestGame> game;
};

}  // namespace progression_test
