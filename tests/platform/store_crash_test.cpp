// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <poll.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "platform/store/sqlite_store.h"

namespace {

// The child writes ever larger values and acknowledges each one after the setter returned; the
// parent kills it at a random moment and then checks the save is intact and nothing acknowledged
// was lost.
[[noreturn]] void WriterChild(const std::string& path, int ackFd) {
  std::string error;
  auto store = platform::SqliteStore::Open(path, error);
  if (!store) _exit(10);
  store->onFatalError = [](const std::string&) { _exit(11); };
  int64_t next = store->GetInt("count", 0) + 1;
  for (;; ++next) {
    store->SetString("counter", std::to_string(next));
    store->SetInt("count", static_cast<int32_t>(next));
    if (write(ackFd, &next, sizeof next) != static_cast<ssize_t>(sizeof next)) _exit(12);
  }
}

std::string IntegrityCheck(const std::string& path) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  // Read-write: after a kill the WAL index may need rebuilding, which a read-only connection
  // refuses with "attempt to write a readonly database" when it wins the race to open first.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    } else {
      result = sqlite3_errmsg(db);
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return result;
}

TEST(SqliteStoreCrashTest, KilledWriterLosesNoAcknowledgedWrite) {
  char tmpl[] = "/tmp/ricochet-crash-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  std::string path = dir + "/save.db";
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> pauseMs(1, 30);
  std::uniform_int_distribution<int> roundCount(30, 60);

  int64_t lastAck = 0;
  // bench/kill_rounds.sh runs many more rounds than a test run can afford.
  const char* asked = std::getenv("RICOCHET_KILL_ROUNDS");
  int rounds = asked ? std::max(1, std::atoi(asked)) : roundCount(random);
  int integrityOk = 0;
  int roundsWithWrites = 0;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      WriterChild(path, fds[1]);
    }
    close(fds[1]);
    // The pause starts at the first acknowledged write: on a loaded machine opening the save can
    // take longer than the whole pause, and a round killed before it wrote proves nothing.
    int64_t roundAck = 0, value = 0;
    pollfd ready{fds[0], POLLIN, 0};
    if (poll(&ready, 1, 30000) == 1 && read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value))
      roundAck = value;
    std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs(random)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer exited by itself with status " << WEXITSTATUS(status);

    while (read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) roundAck = value;
    close(fds[0]);
    if (roundAck > 0) {
      lastAck = roundAck;
      ++roundsWithWrites;
    }

    ASSERT_EQ(IntegrityCheck(path), "ok");
    ++integrityOk;
    std::string error;
    auto store = platform::SqliteStore::Open(path, error);
    ASSERT_TRUE(store) << error;
    int64_t count = store->GetInt("count", 0);
    int64_t counter = std::stoll(store->GetString("counter", "0"));
    EXPECT_GE(count, lastAck);
    EXPECT_GE(counter, lastAck);
    // The two keys are written one after the other, so the string can be at most one ahead.
    EXPECT_LE(counter - count, 1);
    EXPECT_GE(counter - count, 0);
  }
  // Guards against a run where the child never got to write and the checks above proved nothing.
  EXPECT_EQ(roundsWithWrites, rounds);
  EXPECT_GT(lastAck, 0);
  {
    std::string error;
    auto store = platform::SqliteStore::Open(path, error);
    const int64_t found = store ? std::stoll(store->GetString("counter", "0")) : -1;
    std::printf("kill rounds: %d, integrity ok: %d, rounds with writes: %d, last acknowledged: %lld, found: %lld\n",
                rounds, integrityOk, roundsWithWrites, static_cast<long long>(lastAck), static_cast<long long>(found));
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

// A disk that fills up: the store reports the failed write (the game shows it and exits 3) and
// every value acknowledged before is still there once space is freed. Needs a small tmpfs, which
// only root may mount; elsewhere the test says why it did not run.
TEST(SqliteStoreCrashTest, AFullDiskKeepsEveryAcknowledgedWrite) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  char tmpl[] = "/tmp/ricochet-full-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  if (mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=2m") != 0) {
    std::filesystem::remove(dir);
    GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  }
  const std::string path = dir + "/save.db";
  int64_t acknowledged = 0;
  std::string failure;
  {
    std::string error;
    auto store = platform::SqliteStore::Open(path, error);
    ASSERT_TRUE(store) << error;
    store->onFatalError = [&failure](const std::string& message) { failure = message; };
    // Values of 4 KiB each under new keys fill the 2 MiB disk within a few hundred writes.
    const std::string filler(4096, 'x');
    for (int64_t i = 1; i < 2000 && failure.empty(); ++i) {
      store->SetString("k" + std::to_string(i), filler);
      if (failure.empty()) {
        store->SetString("last", std::to_string(i));
        if (failure.empty()) acknowledged = i;
      }
    }
  }
  EXPECT_FALSE(failure.empty()) << "the disk never filled up";
  EXPECT_GT(acknowledged, 10);
  // Free the space (a bigger disk in the same place) and look again.
  ASSERT_EQ(mount("tmpfs", dir.c_str(), "tmpfs", MS_REMOUNT, "size=16m"), 0) << std::strerror(errno);
  {
    ASSERT_EQ(IntegrityCheck(path), "ok");
    std::string error;
    auto store = platform::SqliteStore::Open(path, error);
    ASSERT_TRUE(store) << error;
    EXPECT_GE(std::stoll(store->GetString("last", "0")), acknowledged);
    EXPECT_EQ(store->GetString("k" + std::to_string(acknowledged), "").size(), 4096u);
    store->SetString("after", "space freed");  // writes go on once there is room again
    EXPECT_EQ(store->GetString("after", ""), "space freed");
  }
  umount2(dir.c_str(), MNT_DETACH);
  std::filesystem::remove(dir);
}

}  // namespace
