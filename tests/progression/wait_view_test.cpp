// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "game/fight_control.h"
#include "platform/net/http.h"
#include "progression/holding_on.h"
#include "support/test_game.h"
#include "support/time_server.h"

namespace {

// A game at stage 1000 whose time service answers only after a minute (the client waits 30 s).
struct SlowNetwork {
  // The order of the members matters. The server comes first because the seed reads its port, and
  // the client pointer is declared before the game because the seed fills it while the game is
  // being built; declared later, it would be reset to null afterwards. It also outlives the game,
  // whose poller keeps a raw pointer to it.
  SlowNetwork()
      : server({"--fixed", "1766419200", "--delay", "60"}),
        game(
            [this](test::TestGame& t) {
              t.store.SetInt("nowStage", 1000);
              t.store.SetInt("weaponNum", 9);
              t.settings.timeServiceScheme = "http";
              t.settings.timeServiceHost = "127.0.0.1:" + std::to_string(server.Port());
              http = std::make_unique<platform::HttpClient>(30.0);
              t.engine.http = http.get();
              platform::HttpClient* h = http.get();
              t.engine.AddPoller([h] { h->Poll(); });
            },
            1766419200) {
    game.Frames(2);
  }
  // Null once the wait view is gone; the area itself must exist, since it is used unchecked.
  HoldingOn* Wait() {
    auto views = game.Find("holdingOnArea")->FindAllWithTag("HoldingOn");
    return views.empty() ? nullptr : views.front()->GetBehaviour<HoldingOn>();
  }
  test::TimeServer server;
  std::unique_ptr<platform::HttpClient> http;
  test::TestGame game;
};

// Each request the player starts behind the wait view: what opens it, and the view it would open.
struct Request {
  const char* name;
  std::function<void(FightControl&)> start;
  const char* view;  // a node that only the request's success creates
};

TEST(WaitView, SaysWhatItWaitsForAndCancelEndsTheRequestAsAFailure) {
  const Request requests[] = {
      {"golden weapon", [](FightControl& fc) { fc.OpenGoldenWeaponView(); }, "addCoinButton"},
      {"world boss", [](FightControl& fc) { fc.OpenWorldBossView(); }, "fightButton"},
  };
  for (const Request& r : requests) {
    SCOPED_TRACE(r.name);
    // A fresh game for each request, so no message or stored value carries over.
    SlowNetwork n;
    r.start(*n.game.fc);
    HoldingOn* wait = n.Wait();
    ASSERT_NE(wait, nullptr);
    // Half a second at 60 frames a second. The checks bracket the steps: no card at 0.5 s, a card
    // without cancel at 1.5 s, cancel at 3.5 s.
    n.game.Frames(30);
    // A quick answer would never have shown the card.
    EXPECT_FALSE(n.game.Active("waitCardObj"));
    n.game.Seconds(1);
    EXPECT_TRUE(n.game.Active("waitCardObj"));
    EXPECT_EQ(n.game.Text("connectingText"), "Connecting…");
    EXPECT_FALSE(n.game.Active("holdingOnCancelButton"));
    n.game.Seconds(2);
    ASSERT_TRUE(n.game.Active("holdingOnCancelButton"));
    EXPECT_EQ(n.game.Text("cancelBtnText"), "Cancel");
    n.game.TakeMessages();

    // The cancelled request must leave the save as it was, so the snapshot is taken just before
    // the click.
    const auto before = n.game.store.All();
    n.game.Click("holdingOnCancelButton");
    n.game.Frames(1);
    EXPECT_EQ(n.Wait(), nullptr) << "the wait view is gone";
    EXPECT_EQ(n.game.Find(r.view), nullptr) << "nothing opened";
    EXPECT_EQ(n.game.TakeMessages(), (std::vector<std::string>{"Bad network connection, please retry later."}));
    EXPECT_EQ(n.game.store.All(), before) << "nothing stored";
  }
}

TEST(WaitView, AWaitWithNoRequestOffersNoCancel) {
  SlowNetwork n;
  n.game.fc->ShowHoldingOnView();
  // Past the 3.5 s at which the other test sees the cancel button, so its absence comes from the
  // missing request and not from the time.
  n.game.Seconds(4);
  EXPECT_TRUE(n.game.Active("waitCardObj"));
  EXPECT_FALSE(n.game.Active("holdingOnCancelButton"));
  n.game.fc->DeleteHoldingOnView();
}

}  // namespace
