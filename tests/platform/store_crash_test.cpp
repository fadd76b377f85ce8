#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "platform/sqlite_store.h"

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
  int rounds = roundCount(random);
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
    std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs(random)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer exited by itself with status " << WEXITSTATUS(status);

    int64_t roundAck = 0, value = 0;
    while (read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) roundAck = value;
    close(fds[0]);
    if (roundAck > 0) {
      lastAck = roundAck;
      ++roundsWithWrites;
    }

    ASSERT_EQ(IntegrityCheck(path), "ok");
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
  EXPECT_GT(roundsWithWrites, rounds / 2);
  EXPECT_GT(lastAck, 0);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace
