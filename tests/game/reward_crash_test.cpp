// SPDX-License-Identifier: MIT
// A crash at every write of every reward flow: the flow runs once to count its writes, then again
// for each N, dying at the N-th; a new game opens what was saved and must find either the flow not
// done at all or done with its whole reward (on the counters, or pending and paid at that start).

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "progression/golden_weapon.h"
#include "progression/offline_reward.h"
#include "progression/rebirth.h"
#include "progression/world_boss.h"
#include "rewards/buff.h"
#include "support/flow_game.h"
#include "support/time_server.h"
#include "weapons/weapon.h"
#include "weapons/weapon_property_view.h"

namespace {

using Values = platform::MemoryStore::Values;
using test::FlowGame;

constexpr int32_t kNetworkTime = 1766448000;  // what the time service says, the game's clock too

struct Watch {
  std::string key;
  bool text;
  std::string fallback;  // how the game reads it when absent
};
Watch Int(std::string key, int fallback = 0) { return {std::move(key), false, std::to_string(fallback)}; }
Watch Text(std::string key, std::string fallback = "0") { return {std::move(key), true, std::move(fallback)}; }

struct Flow {
  const char* name;
  Values save;                             // the save before the game starts
  std::function<void(FlowGame&)> prepare;  // up to the tap; its writes are not counted
  std::function<void(FlowGame&)> act;      // the tap and the frames until everything landed
  std::vector<Watch> watched;              // besides the counters and pending amounts
  bool needsNetwork = false;
  // Turns a value that runs on after the flow (a buff's countdown) into what the flow decides.
  std::function<std::string(const std::string& key, const std::string& value)> normalise = nullptr;
};

std::vector<Watch> Counters() {
  std::vector<Watch> w;
  for (const char* c : {"coin", "diamond", "blueDiamond", "rebirthPoint"}) {
    std::string name = c;
    w.push_back(Text(name + "NumLong"));
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    w.push_back(Text("pending" + name + "NumLong"));
  }
  return w;
}

// What a new game started on `save` reads for every watched key, after its first frames.
std::map<std::string, std::string> AfterStart(const Flow& flow, const Values& save, int port) {
  FlowGame g(save, port);
  g.Frames(3);
  std::map<std::string, std::string> out;
  std::vector<Watch> all = Counters();
  all.insert(all.end(), flow.watched.begin(), flow.watched.end());
  for (const Watch& w : all) {
    std::string v =
        w.text ? g.store.GetString(w.key, w.fallback) : std::to_string(g.store.GetInt(w.key, std::stoi(w.fallback)));
    out[w.key] = flow.normalise ? flow.normalise(w.key, v) : v;
  }
  return out;
}

std::string Describe(const std::map<std::string, std::string>& m) {
  std::string s;
  for (const auto& [k, v] : m) s += " " + k + "=" + v;
  return s;
}

// Runs the flow on a new game, dying at write `crashAt` (0: never); returns what was saved and
// how many writes the flow made (up to the crash).
Values RunFlow(const Flow& flow, int port, int crashAt, int* writes, bool* crashed) {
  FlowGame g(flow.save, port);
  flow.prepare(g);
  g.crashing->Arm(crashAt);
  flow.act(g);
  *writes = g.crashing->Writes();
  *crashed = g.crashing->Crashed();
  return g.crashing->Durable();
}

Values Save(std::initializer_list<std::pair<const char*, std::variant<int32_t, std::string>>> kv) {
  Values v;
  for (const auto& [k, value] : kv) v.emplace(k, value);
  return v;
}

template <class T>
T* Behaviour(FlowGame& g, const char* area) {
  return g.ViewOf<T>(area);
}

std::vector<Flow> Flows() {
  std::vector<Flow> flows;
  // Stage 1000 and no weapon levels: no monster dies while a flow runs, so no battle coin mixes in.
  flows.push_back(Flow{"rebirth",
                       Save({{"nowStage", 1000},
                             {"weaponNum", 9},
                             {"coinNumLong", "5000"},
                             {"blueDiamondNumLong", "70"},
                             {"offLinePastTimeSave", 600},
                             {"worldBossUpgradeLvLong", "3"},
                             {"worldBossFightTimesUsed", 2}}),
                       [](FlowGame& g) {
                         g.Frames(2);
                         g.fc->OpenRebirthView();
                         g.Frames(2);
                       },
                       [](FlowGame& g) {
                         g.Tap("rebirthButton");
                         g.Tap("rebirthConfirmButton");
                         g.Run(1.6);
                       },
                       {Int("nowStage", 1), Int("rebirthTimes"), Int("offLinePastTimeSave"),
                        Text("worldBossUpgradeLvLong"), Int("worldBossFightTimesUsed")}});

  auto offline = [](bool tripled) {
    return Flow{tripled ? "offline triple claim" : "offline claim",
                Save({{"nowStage", 1000}, {"offLinePastTimeSave", 3600}, {"diamondNumLong", "7"}}),
                [](FlowGame& g) {
                  g.Seconds(1);  // the advert has loaded
                  g.fc->freeAdsNeedTimes = 5;
                  const int64_t rate = progression::OffLineCoinRate(g.fc->nowStage, 1, 0);
                  g.fc->ShowOffLineView(progression::OffLineCoins(rate, 3600), progression::OffLineDiamonds(3600));
                  g.Frames(1);
                },
                [tripled](FlowGame& g) {
                  g.Tap(tripled ? "offLineAdsButton" : "offLineButton");
                  if (tripled) g.RunUntil([&] { return g.fc->offLineObj == 0; }, 7);
                  g.Run(1.6);
                },
                {Int("offLinePastTimeSave")}};
  };
  flows.push_back(offline(false));
  flows.push_back(offline(true));

  flows.push_back(Flow{"golden weapon use",
                       Save({{"nowStage", 1000}, {"weaponNum", 9}}),
                       [](FlowGame& g) {
                         g.Frames(2);
                         g.fc->OpenGoldenWeaponView();
                         g.RunUntil([&] { return Behaviour<GoldenWeapon>(g, "WeaponPropertyViewArea") != nullptr; });
                         g.Frames(2);
                       },
                       [](FlowGame& g) {
                         g.Tap("addCoinButton");
                         g.Run(1.6);
                       },
                       {Int("goldenWeaponTimesUsed")},
                       true});

  auto shop = [](bool letter) {
    return Flow{letter ? "thanks letter (shop)" : "shop claim",
                Save({{"nowStage", 1000}, {"shopDiamondAddLevel", 2}}),
                [letter](FlowGame& g) {
                  g.Seconds(1);
                  g.fc->freeAdsNeedTimes = letter ? 0 : 5;
                  if (!g.Active("shopButton")) g.Click("shopTabButton");
                },
                [letter](FlowGame& g) {
                  g.Tap("shopButton");
                  if (letter) {
                    g.Run(0.1);
                    g.Tap("getButton");
                  } else {
                    g.RunUntil([&] { return g.fc->shopCanBuy == 0; }, 7);
                  }
                  g.Run(1.6);
                },
                {Int("shopDiamondAddLevel"), Int("shopCanBuy", 1), Int("shopDiamondLeftTime", 5)}};
  };
  flows.push_back(shop(false));
  flows.push_back(shop(true));

  auto worldBoss = [](bool claim) {
    return Flow{claim ? "world boss fight and claim" : "world boss fight, closed unclaimed",
                Save({{"nowStage", 1000}, {"weaponNum", 9}, {"weaponLv[0]", 3}}),
                [](FlowGame& g) {
                  g.Frames(2);
                  g.fc->OpenWorldBossView();
                  g.RunUntil([&] { return Behaviour<WorldBoss>(g, "WeaponPropertyViewArea") != nullptr; });
                  g.Frames(2);
                },
                [claim](FlowGame& g) {
                  g.Tap("fightButton");
                  g.RunUntil([&] { return g.Active("getFightRewardButton"); });
                  if (!claim) {
                    g.Tap("closeButton");
                    g.Run(0.1);
                    return;
                  }
                  g.Tap("getFightRewardButton");
                  g.Run(1.6);
                },
                {Int("worldBossFightTimesUsed"), Int("worldBossLastFightTime"), Int("worldBossMyKillBossId")},
                true};
  };
  flows.push_back(worldBoss(true));
  flows.push_back(worldBoss(false));

  flows.push_back(
      Flow{"weapon upgrade to a fifth level",
           Save({{"nowStage", 1000}, {"weaponLv[0]", 4}, {"weaponProperty[0]", ""}, {"coinNumLong", "1000"}}),
           [](FlowGame& g) {
             g.Frames(2);
             if (platform::Node* n = g.Find("Weapon0"); n && n->GetBehaviour<Weapon>())
               n->GetBehaviour<Weapon>()->ClickLookWeaponButton();
             g.Frames(1);
           },
           [](FlowGame& g) {
             g.Tap("upgradeButton");
             g.Run(0.1);
           },
           {Int("weaponLv[0]"), Text("weaponProperty[0]", "")}});

  flows.push_back(Flow{"hero count purchase",
                       Save({{"nowStage", 1000}, {"diamondNumLong", "100"}}),
                       [](FlowGame& g) {
                         g.Frames(2);
                         if (!g.Active("heroLvUpButton")) g.Click("heroTabButton");
                       },
                       [](FlowGame& g) {
                         g.Tap("heroLvUpButton");
                         g.Run(0.1);
                       },
                       {Int("heroAddLevel")}});

  Flow buff{"buff start",
            Save({{"nowStage", 1000}}),
            [](FlowGame& g) {
              g.Seconds(1);
              g.fc->freeAdsNeedTimes = 5;
              g.Click("Buff1");
            },
            [](FlowGame& g) {
              g.Tap("adsButton");
              g.RunUntil([&] { return g.store.GetInt("buffHeroNumLeftTime", 0) > 0; }, 7);
              g.Run(1.2);
            },
            {Int("buffHeroNumLeftTime")}};
  // The countdown runs on after the start; what the flow decides is whether the buff runs.
  buff.normalise = [](const std::string& key, const std::string& v) {
    return key == "buffHeroNumLeftTime" ? std::string(std::stoi(v) > 0 ? "running" : "off") : v;
  };
  flows.push_back(buff);
  return flows;
}

class AtEveryWrite : public testing::TestWithParam<int> {};

TEST_P(AtEveryWrite, TheFlowIsLeftUndoneOrWhollyPaid) {
  const Flow flow = Flows().at(static_cast<size_t>(GetParam()));
  SCOPED_TRACE(flow.name);
  std::unique_ptr<test::TimeServer> server;
  int port = 0;
  if (flow.needsNetwork) {
    server = std::make_unique<test::TimeServer>(std::vector<std::string>{"--fixed", std::to_string(kNetworkTime)});
    port = server->Port();
    ASSERT_GT(port, 0);
  }

  // The two outcomes a crash may leave: the save as it was at the tap, and the finished flow.
  int writes = 0;
  bool crashed = false;
  const Values untouched = [&] {
    FlowGame g(flow.save, port);
    flow.prepare(g);
    return g.crashing->Durable();
  }();
  const Values finished = RunFlow(flow, port, 0, &writes, &crashed);
  const auto notDone = AfterStart(flow, untouched, port);
  const auto done = AfterStart(flow, finished, port);
  ASSERT_NE(notDone, done) << "the flow changed nothing:" << Describe(done);
  ASSERT_GT(writes, 0);

  int points = 0, violations = 0;
  for (int n = 1;; ++n) {
    int made = 0;
    const Values saved = RunFlow(flow, port, n, &made, &crashed);
    if (!crashed) break;  // the flow finished before its n-th write
    ++points;
    const auto found = AfterStart(flow, saved, port);
    if (found != notDone && found != done) {
      ++violations;
      ADD_FAILURE() << "crash at write " << n << " of " << writes << " leaves" << Describe(found)
                    << "\n  not done:" << Describe(notDone) << "\n  done:" << Describe(done);
    }
  }
  EXPECT_EQ(points, writes);
  std::printf("crash points: %s: %d write points, %d violations\n", flow.name, points, violations);
}

INSTANTIATE_TEST_SUITE_P(RewardCrash, AtEveryWrite, testing::Range(0, static_cast<int>(Flows().size())),
                         [](const testing::TestParamInfo<int>& info) {
                           std::string name = Flows().at(static_cast<size_t>(info.param)).name;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
