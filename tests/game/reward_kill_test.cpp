// SPDX-License-Identifier: MIT
// kill -9 while rewards fly: a child plays rebirths and shop claims (through the thanks letter) on
// a real save, one after the other, and is killed at a random moment; a new game then opens the
// save (paying what is pending) and every point and diamond must be there exactly once. Rebirth
// points come only from rebirths and diamonds only from shop claims here (no monster dies at these
// stages with no weapon levels), so the counters must equal the sums of what the rebirths and
// claims counted in the save pay.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "game/fight_control.h"
#include "platform/store/sqlite_store.h"
#include "progression/rebirth.h"
#include "support/test_game.h"

namespace {

constexpr int kMaxRebirths = 500;     // the points stay below 2^24, where single precision is exact
constexpr int kMaxShopClaims = 1000;  // likewise for the diamonds

int64_t PointsOf(int64_t rebirths) { return 50 * rebirths * (rebirths + 1); }             // 100, 200, ... per rebirth
int64_t DiamondsOf(int64_t claims) { return 100 * claims + 10 * claims * (claims - 1); }  // 100, 120, ...

// One game on the save at `path`; nullptr when it cannot be opened.
struct SavedGame {
  explicit SavedGame(const std::string& path) {
    std::string error;
    store = platform::SqliteStore::Open(path, error);
    if (!store) return;
    game = std::make_unique<test::TestGame>([this](test::TestGame& t) {
      t.engine.store = store.get();
      t.settings.adsLoadSeconds = 0.5;
    });
  }
  ~SavedGame() {
    game.reset();  // before the store it writes to
  }
  std::unique_ptr<platform::SqliteStore> store;
  std::unique_ptr<test::TestGame> game;
};

void Ack(int fd, int64_t v) {
  if (write(fd, &v, sizeof v) != static_cast<ssize_t>(sizeof v)) _exit(12);
}

// Frames at some thirty times real speed, so that a few flows fit in a round's pause, as a
// player's game would have a few rewards flying in the moment of a kill.
void Play(test::TestGame& g, double seconds) {
  for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
    g.Frames(1);
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
}

// Plays reward flows until killed. Acknowledges +1 when a reward's drops start to fly and -1 once
// they have all landed.
[[noreturn]] void PlayerChild(const std::string& path, int ackFd) {
  SavedGame s(path);
  if (!s.game) _exit(10);
  s.store->onFatalError = [](const std::string&) { _exit(11); };
  test::TestGame& g = *s.game;
  FightControl& fc = *g.fc;
  g.Seconds(1);  // the advert stand-in has loaded
  for (int turn = 0;; ++turn) {
    const int32_t rebirths = fc.Store().GetInt("rebirthTimes", 0), claims = fc.shopDiamondAddLevel;
    const bool rebirth = (turn % 2 == 0 && rebirths < kMaxRebirths) || claims >= kMaxShopClaims;
    if (rebirth && rebirths >= kMaxRebirths) {
      Play(g, 1);  // nothing left to play exactly; the parent sees no flight at the kill
      continue;
    }
    if (rebirth) {
      const int32_t condition = 1000 * (rebirths + 1);
      fc.UpdateStage(true, condition - fc.nowStage, FightControl::FightState::NormalFight);
      fc.OpenRebirthView();
      g.Frames(1);
      platform::Node* view = g.Find("WeaponPropertyViewArea");
      Rebirth* r = view ? view->GetBehaviourInChildren<Rebirth>() : nullptr;
      if (!r) _exit(13);
      Ack(ackFd, 1);
      r->ClickRebirthBtn();
      r->ClickRebirthConfirmBtn();
      Play(g, 1.5);
      Ack(ackFd, -1);
      r->ClickClosebtn();
      g.Frames(1);
    } else {
      fc.shopCanBuy = 1;        // the cooldown is not what this tests
      fc.freeAdsNeedTimes = 0;  // a thanks letter, not a five-second advert
      fc.shopDiamondFreeAdsLeftTime = 100;
      fc.ClickAdsToGetDiamond();
      g.Frames(1);
      platform::Node* get = g.Find("getButton");
      if (!get) _exit(14);
      Ack(ackFd, 1);
      g.Click("getButton");
      Play(g, 1.5);
      Ack(ackFd, -1);
    }
  }
}

TEST(RewardKillRounds, KilledWhileRewardsFlyNothingIsLostOrPaidTwice) {
  char tmpl[] = "/tmp/ricochet-reward-kill-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  const std::string path = dir + "/save.db";
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> pauseMs(1, 400);
  // bench/kill_rounds.sh runs 100; a test run a few.
  const char* asked = std::getenv("RICOCHET_REWARD_KILL_ROUNDS");
  const int rounds = asked ? std::max(1, std::atoi(asked)) : 6;
  int duringFlight = 0, roundsWrong = 0;
  int64_t lost = 0, paidTwice = 0, rebirths = 0, claims = 0;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      PlayerChild(path, fds[1]);
    }
    close(fds[1]);
    // The pause starts once the first reward flies.
    int64_t last = 0, value = 0;
    pollfd ready{fds[0], POLLIN, 0};
    if (poll(&ready, 1, 60000) == 1 && read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value))
      last = value;
    std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs(random)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the player exited by itself with status " << WEXITSTATUS(status);
    while (read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) last = value;
    close(fds[0]);
    ASSERT_NE(last, 0) << "killed before any reward flew";
    if (last == 1) ++duringFlight;
    std::error_code ec;
    // The child's TestGame folder, which its kill left behind.
    std::filesystem::remove_all(
        std::filesystem::temp_directory_path() / ("ricochet-test-" + std::to_string(child) + "-0"), ec);

    SavedGame check(path);
    ASSERT_TRUE(check.game) << "the save does not open";
    check.game->Frames(2);  // the start pays what is pending
    const FightControl& fc = *check.game->fc;
    rebirths = check.store->GetInt("rebirthTimes", 0);
    claims = fc.shopDiamondAddLevel;
    const int64_t points = fc.rebirthPointNum, diamonds = fc.diamondNum;
    EXPECT_EQ(points, PointsOf(rebirths)) << rebirths << " rebirths";
    EXPECT_EQ(diamonds, DiamondsOf(claims)) << claims << " shop claims";
    EXPECT_EQ(fc.pendingRebirthPointNum + fc.pendingDiamondNum, 0);
    // What is missing or too much so far (a shortfall stays in the save for later rounds).
    lost = std::max<int64_t>(PointsOf(rebirths) - points, 0) + std::max<int64_t>(DiamondsOf(claims) - diamonds, 0);
    paidTwice = std::max<int64_t>(points - PointsOf(rebirths), 0) + std::max<int64_t>(diamonds - DiamondsOf(claims), 0);
    if (points != PointsOf(rebirths) || diamonds != DiamondsOf(claims)) ++roundsWrong;
  }
  std::printf(
      "reward kill rounds: %d, killed while drops flew: %d, rounds with a wrong counter: %d, "
      "rebirths: %lld, shop claims: %lld, points and diamonds lost: %lld, paid twice: %lld\n",
      rounds, duringFlight, roundsWrong, static_cast<long long>(rebirths), static_cast<long long>(claims),
      static_cast<long long>(lost), static_cast<long long>(paidTwice));
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace
