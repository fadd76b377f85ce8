// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <memory>
#include <string>
#include <thread>
#include <chrono>

#include "platform/store/memory_store.h"
#include "platform/store/sqlite_store.h"
#include "support/temp_dir.h"

namespace {

using test::ReadBytes;
using test::TempDir;

namespace fs = std::filesystem;
using platform::KeyValueStore;
using platform::MemoryStore;
using platform::SqliteStore;

// Checks two key-value stores: typed tests hold the in-memory and the SQLite store to the same
// behaviour through KeyValueStore, and the others look at what the SQLite store does with its
// file. A file test typically builds a file with a helper or raw SQL in a TempDir, lets
// SqliteStore::Open take or refuse it, then compares values, error text, bytes or folder listings.
// A save admits one open store at a time, so a store must be released before its path is opened
// again, unless the refusal is the point. Where a process must die or give up its rights, that
// happens in a child process.
void WriteBytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Runs SQL on a file through SQLite directly, as an outside tool would.
void RunSql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  // The text is copied before sqlite3_free releases it, and the connection is closed before the
  // result is asserted, because a failing ASSERT returns at once and would skip the close.
  std::string text = message ? message : "";
  sqlite3_free(message);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << text;
}

std::string Sha256(const std::string& path) {
  std::string out;
  // The file is fed through standard input, so the output starts with the 64 hex digits whatever
  // the path is. The path stands in single quotes for the shell and must not contain one itself.
  FILE* p = ::popen(("sha256sum < '" + path + "'").c_str(), "r");
  if (!p) return "sha256sum did not run";
  char buf[128];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  ::pclose(p);
  return out.substr(0, 64);
}

// Returns bare names of the direct entries. A set makes two listings comparable, since
// directory_iterator promises no order.
std::set<std::string> Listing(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// Opens the save in a child process that runs as an ordinary user even when the tests run as root
// (root may write a read-only file), and returns the child's error text, or "opened".
std::string OpenAsUser(const std::string& path) {
  int out[2];
  if (pipe(out) != 0) return "no pipe";
  pid_t pid = fork();
  if (pid == 0) {
    close(out[0]);
    // The group goes first: once the user id is given up, the process may no longer change its
    // group. Exit 2 leaves the pipe empty, so the caller gets an empty text that matches no
    // expected reason.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    std::string error;
    auto store = SqliteStore::Open(path, error);
    std::string text = store ? "opened" : error;
    // _exit runs no destructors, so the store is closed by hand before the child ends.
    store.reset();
    if (write(out[1], text.data(), text.size()) < 0) _exit(3);
    _exit(0);
  }
  // The parent must drop its own copy of the write end, or the read loop would never see end of
  // file. Reading to the end before waitpid also keeps a child with a long message from blocking
  // on a full pipe while the parent waits for it.
  close(out[1]);
  std::string text;
  char buf[512];
  ssize_t n;
  while ((n = read(out[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return text;
}

// A real save of a few dozen pages, closed cleanly.
void MakeSave(const std::string& path) {
  std::string error;
  auto store = SqliteStore::Open(path, error);
  ASSERT_TRUE(store) << error;
  // 200 values of 400 bytes are 80000 bytes, so the file exceeds 19 pages of 4096 bytes even
  // before keys are counted. The damaged page case relies on this size. The store closes when the
  // function returns, which leaves the path free to be opened.
  for (int i = 0; i < 200; ++i) store->SetString("slot" + std::to_string(i), std::string(400, 'a' + i % 26));
}

// --- Behaviour shared by both stores -------------------------------------------------------------

template <typename T>
struct StoreMaker;

template <>
struct StoreMaker<MemoryStore> {
  std::unique_ptr<KeyValueStore> Make() { return std::make_unique<MemoryStore>(); }
};

template <>
struct StoreMaker<SqliteStore> {
  // A member rather than a local of Make, so the folder lasts as long as the fixture that uses the
  // store.
  TempDir dir;
  std::unique_ptr<KeyValueStore> Make() {
    std::string error;
    auto store = SqliteStore::Open(dir.File("save.db"), error);
    EXPECT_TRUE(store) << error;
    return store;
  }
};

// Fixture run once per type in StoreTypes. Tests see only the KeyValueStore interface, so an
// expectation added here must hold for both stores.
template <typename T>
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store = maker.Make();
    // A fatal failure in SetUp keeps the test body from running, so bodies may dereference store
    // without a check.
    ASSERT_TRUE(store);
  }
  // Declared before store on purpose: members are destroyed in reverse order, so the store closes
  // its file before the maker's TempDir goes.
  StoreMaker<T> maker;
  std::unique_ptr<KeyValueStore> store;
};

using StoreTypes = ::testing::Types<MemoryStore, SqliteStore>;
TYPED_TEST_SUITE(StoreTest, StoreTypes);

TYPED_TEST(StoreTest, ValuesRoundTripAndAbsentKeysReadDefaults) {
  KeyValueStore& s = *this->store;
  EXPECT_EQ(s.GetInt("coinNum", 7), 7);
  EXPECT_EQ(s.GetString("name", "none"), "none");

  // None of these equals the default 7 used below, so a value that was not stored cannot pass for
  // one that was. The two limits show that the full 32-bit range survives.
  const int32_t ints[] = {0, -1, 42, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
  for (int32_t v : ints) {
    s.SetInt("coinNum", v);
    EXPECT_EQ(s.GetInt("coinNum", 7), v);
  }
  // The empty string must stay distinct from an absent key, and text that looks like a number must
  // come back unchanged. The explicit length 3 keeps the zero byte and the b after it, which a
  // plain C string would cut off.
  const std::string strings[] = {"", "1.5e308", "雷神之锤", std::string("a\0b", 3), std::string(5000, 'x')};
  for (const std::string& v : strings) {
    s.SetString("name", v);
    EXPECT_EQ(s.GetString("name", "none"), v);
  }
}

TYPED_TEST(StoreTest, ReadingTheOtherKindGivesTheDefault) {
  KeyValueStore& s = *this->store;
  s.SetInt("level", 12);
  s.SetString("title", "12");
  // No conversion takes place between kinds: the text "12" is not read as a number, nor the number
  // 12 as text.
  EXPECT_EQ(s.GetString("level", "dflt"), "dflt");
  EXPECT_EQ(s.GetInt("title", -5), -5);

  // Overwriting with the other kind replaces the value and its kind.
  s.SetString("level", "twelve");
  EXPECT_EQ(s.GetInt("level", -5), -5);
  EXPECT_EQ(s.GetString("level", "dflt"), "twelve");
  s.SetInt("title", 3);
  EXPECT_EQ(s.GetInt("title", -5), 3);
  EXPECT_EQ(s.GetString("title", "dflt"), "dflt");
}

TYPED_TEST(StoreTest, AllListsEveryKeySortedWithItsValue) {
  KeyValueStore& s = *this->store;
  s.SetString("b", "two");
  s.SetInt("a", 1);
  s.SetInt("c", 3);
  s.SetInt("a", 10);
  s.SetString("B", "upper");

  auto all = s.All();
  // Five writes give four entries because the second write to "a" replaces the first. Order is by
  // byte value, so "B" (0x42) comes ahead of "a" (0x61).
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0].key, "B");
  EXPECT_EQ(std::get<std::string>(all[0].value), "upper");
  EXPECT_EQ(all[1].key, "a");
  EXPECT_EQ(std::get<int32_t>(all[1].value), 10);
  EXPECT_EQ(all[2].key, "b");
  EXPECT_EQ(std::get<std::string>(all[2].value), "two");
  EXPECT_EQ(all[3].key, "c");
  EXPECT_EQ(std::get<int32_t>(all[3].value), 3);
}

TYPED_TEST(StoreTest, ATransactionReadsItsOwnWritesAndAnInnerOneJoinsIt) {
  KeyValueStore& s = *this->store;
  s.SetInt("before", 1);
  {
    platform::Transaction outer(s);
    s.SetInt("a", 2);
    {
      platform::Transaction inner(s);
      s.SetString("b", "three");
      s.SetInt("a", 4);
    }
    EXPECT_EQ(s.GetInt("a", 0), 4);
    EXPECT_EQ(s.GetString("b", ""), "three");
    // The three keys are before, a and b: the listing covers the writes of the open transaction as
    // well as what was stored earlier.
    EXPECT_EQ(s.All().size(), 3u);
    std::string error;
    EXPECT_FALSE(s.ReplaceAll({}, error)) << "no replacement in the middle of a transaction";
    EXPECT_FALSE(error.empty());
  }
  EXPECT_EQ(s.GetInt("a", 0), 4);
  EXPECT_EQ(s.GetInt("before", 0), 1);
  s.SetInt("after", 5);  // and single writes go on as before
  EXPECT_EQ(s.GetInt("after", 0), 5);
}

TEST(MemoryStoreTest, WhatACrashWouldLeaveHoldsNoWriteOfAnOpenTransaction) {
  MemoryStore s;
  s.SetInt("kept", 1);
  // Begin and Commit nest, so two Begin calls need two Commit calls before Committed shows the new
  // values. Until then it still holds 1 for "kept" and has no "new".
  s.Begin();
  s.SetInt("kept", 2);
  s.SetInt("new", 3);
  s.Begin();
  s.Commit();  // the inner commit makes nothing durable yet
  // The extra parentheses keep the preprocessor from splitting the macro argument at the comma
  // between the template arguments.
  EXPECT_EQ(s.Committed().at("kept"), (std::variant<int32_t, std::string>(1)));
  EXPECT_EQ(s.Committed().count("new"), 0u);
  s.Commit();
  EXPECT_EQ(s.Committed().at("kept"), (std::variant<int32_t, std::string>(2)));
  EXPECT_EQ(s.Committed().count("new"), 1u);
}

// --- The save file --------------------------------------------------------------------------------

// A process killed inside a transaction leaves none of its writes, even after an inner commit;
// one killed after the outer commit leaves them all.
TEST(SqliteStoreCrashTest, AKilledTransactionLeavesAllOrNothing) {
  TempDir dir;
  const std::string path = dir.File("save.db");
  // Both rounds use the same file, so their order matters. The first leaves only "before" = 1; the
  // second sets it to 2 and commits the rest. The other way round, "cost" would already be 7 in
  // the file when the killed transaction is expected to leave 0.
  for (bool commitFirst : {false, true}) {
    SCOPED_TRACE(commitFirst ? "killed after the commit" : "killed inside");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      std::string error;
      auto s = SqliteStore::Open(path, error);
      if (!s) _exit(10);
      s->SetInt("before", commitFirst ? 2 : 1);
      s->Begin();
      s->SetInt("cost", 7);
      s->Begin();
      s->SetString("reward", "100");
      s->Commit();
      // In the first round the outer transaction stays open here, with one Commit for two Begin
      // calls.
      if (commitFirst) s->Commit();
      const char ready = 'x';
      // The byte is sent only after the last store call, so the parent kills the child in a known
      // state and not at a random moment. pause then holds the child there with the store still
      // open.
      if (write(fds[1], &ready, 1) != 1) _exit(11);
      pause();
      _exit(12);
    }
    // With this copy closed, a child that exits early makes the read below return 0 and fail the
    // assertion, instead of leaving the parent waiting for ever.
    close(fds[1]);
    char ready = 0;
    ASSERT_EQ(read(fds[0], &ready, 1), 1);
    close(fds[0]);
    kill(child, SIGKILL);
    int status = 0;
    // Waiting until the child is gone comes before the reopening, because a process still alive
    // would own the save. The check that follows tells a kill from an exit of the child's own
    // accord.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    std::string error;
    auto s = SqliteStore::Open(path, error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->GetInt("before", 0), commitFirst ? 2 : 1) << "a write outside is durable when it returns";
    EXPECT_EQ(s->GetInt("cost", 0), commitFirst ? 7 : 0);
    EXPECT_EQ(s->GetString("reward", ""), commitFirst ? "100" : "");
  }
}

TEST(SqliteStoreTest, ReopeningKeepsEveryValue) {
  TempDir dir;
  std::string path = dir.File("save.db");
  std::string error;
  {
    auto store = SqliteStore::Open(path, error);
    ASSERT_TRUE(store) << error;
    for (int i = 0; i < 2000; ++i) store->SetInt("count", i);
    store->SetString("hero", "Archer");
  }
  auto store = SqliteStore::Open(path, error);
  ASSERT_TRUE(store) << error;
  EXPECT_EQ(store->GetInt("count", -1), 1999);
  EXPECT_EQ(store->GetString("hero", ""), "Archer");
  EXPECT_EQ(store->All().size(), 2u);
}

// With automatic checkpoints off, only the background checkpoints let the WAL start over; if they
// did nothing the journal would grow by a page per write for ever.
// Writes without a pause (a script at full speed) never leave the background checkpoint an idle
// moment: without the writer's restart past a few MB the log grew by a page per write.
TEST(SqliteStoreTest, BackgroundCheckpointsLetTheJournalStartOver) {
  TempDir dir;
  std::string path = dir.File("save.db");
  std::string error;
  auto store = SqliteStore::Open(path, error);
  ASSERT_TRUE(store) << error;
  uintmax_t peak = 0;
  // The writes go round 40 keys, so the data stays small while the log grows. The last write to
  // k19 is i = 39979, since 39979 % 40 is 19 and the next such number is 40019; the final check
  // reads that value.
  for (int i = 0; i < 40000; ++i) {
    store->SetInt("k" + std::to_string(i % 40), i);
    if (i % 250 == 0) peak = std::max(peak, fs::file_size(path + "-wal"));
  }
  // Left alone, 40000 writes of a page each make a log of 160 MB.
  EXPECT_GT(peak, 4u << 20);
  EXPECT_LT(peak, 48u << 20) << "the log ran up to " << (peak >> 20) << " MB";

  uintmax_t size = fs::file_size(path + "-wal");
  // Allows up to 100 rounds of 50 ms, about five seconds. The sleep gives the background
  // checkpoint its idle moment, and the write after it is needed because a log is started over by
  // the next writer, not by the checkpoint itself.
  for (int tries = 0; tries < 100 && size > (4u << 20); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    store->SetInt("tick", tries);
    size = fs::file_size(path + "-wal");
  }
  EXPECT_LE(size, 4u << 20) << "the WAL was never checkpointed and restarted";
  EXPECT_EQ(store->GetInt("k19", -1), 39979);
}

TEST(SqliteStoreTest, OnlyOneOpenAtATime) {
  TempDir dir;
  std::string path = dir.File("save.db");
  std::string error;
  auto first = SqliteStore::Open(path, error);
  ASSERT_TRUE(first) << error;
  first->SetInt("coins", 5);

  auto second = SqliteStore::Open(path, error);
  EXPECT_FALSE(second);
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_NE(error.find("another running copy"), std::string::npos) << error;
  EXPECT_EQ(first->GetInt("coins", 0), 5);  // the refused open left the owner alone

  // Releasing the first store must be enough to let the next one in, with no file to clear away by
  // hand.
  first.reset();
  auto third = SqliteStore::Open(path, error);
  ASSERT_TRUE(third) << error;
  EXPECT_EQ(third->GetInt("coins", 0), 5);
}

TEST(SqliteStoreTest, CreatesMissingFolders) {
  TempDir dir;
  std::string path = dir.File("a/b/save.db");
  std::string error;
  auto store = SqliteStore::Open(path, error);
  ASSERT_TRUE(store) << error;
  store->SetInt("x", 1);
  EXPECT_TRUE(fs::exists(path));
}

TEST(SqliteStoreTest, FolderThatCannotBeCreatedIsReported) {
  TempDir dir;
  // A plain file sits where a parent folder is needed, so creating the folders fails even for
  // root, whom permissions would not stop.
  WriteBytes(dir.File("plain"), "not a folder");
  std::string path = dir.File("plain/sub/save.db");
  std::string error;
  EXPECT_FALSE(SqliteStore::Open(path, error));
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_NE(error.find("folder"), std::string::npos) << error;
}

// Every file here must be refused and left exactly as it was.
TEST(SqliteStoreTest, FilesThatAreNotOurSaveAreRefusedUntouched) {
  struct Case {
    const char* name;
    // A fragment to look for in the error, not the whole message. The path is checked separately
    // for every case.
    const char* reasonPart;
    void (*make)(const std::string& path);
  };
  const Case cases[] = {
      {"text file", "not a SQLite database", [](const std::string& p) { WriteBytes(p, "coins=100\nlevel=3\n"); }},
      {"shorter than the header", "not a SQLite database", [](const std::string& p) { WriteBytes(p, "SQLite"); }},
      {"header then garbage", "cannot be read",
       [](const std::string& p) {
         // The length 16 is given so that the zero byte ending the SQLite header is included. The
         // file thus passes a look at its first 16 bytes and fails only when its content is read.
         WriteBytes(p, std::string("SQLite format 3\0", 16) + std::string(4096 - 16, '\x5a'));
       }},
      {"another app's tables", "another application",
       [](const std::string& p) {
         RunSql(p, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a',1);");
       }},
      {"our table, no application id", "another application",
       [](const std::string& p) {
         RunSql(p, "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;");
       }},
      {"our id, extra table", "not those of this game",
       [](const std::string& p) {
         RunSql(p,
                "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
                "CREATE TABLE extra(x); PRAGMA application_id = 1380143953; PRAGMA user_version = 1;");
       }},
      {"newer format", "newer version",
       [](const std::string& p) {
         // Differs from an acceptable save in user_version alone: 2 here, 1 in the seeded saves
         // that open.
         RunSql(p,
                "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
                "PRAGMA application_id = 1380143953; PRAGMA user_version = 2;");
       }},
      {"foreign WAL database", "another application",
       [](const std::string& p) { RunSql(p, "PRAGMA journal_mode=WAL; CREATE TABLE t(x); INSERT INTO t VALUES(1);"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string path = dir.File("save.db");
    c.make(path);
    std::string before = ReadBytes(path);
    // An empty read would make the comparison at the end hold without proving anything.
    ASSERT_FALSE(before.empty());

    std::string error;
    EXPECT_FALSE(SqliteStore::Open(path, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(c.reasonPart), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(path), before);
  }
}

TEST(SqliteStoreTest, AcceptsASaveSeededByAToolAndIgnoresValuesItCannotHold) {
  TempDir dir;
  std::string path = dir.File("save.db");
  RunSql(path,
         "PRAGMA journal_mode=WAL;"
         "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
         "PRAGMA application_id = 1380143953; PRAGMA user_version = 1;"
         "INSERT INTO kv VALUES ('coinNum', 250), ('heroName', 'Archer'),"
         "  ('wide', 1099511627776), ('blob', x'00ff'), ('real', 2.5);");
  std::string error;
  auto store = SqliteStore::Open(path, error);
  ASSERT_TRUE(store) << error;
  EXPECT_EQ(store->GetInt("coinNum", 0), 250);
  EXPECT_EQ(store->GetString("heroName", ""), "Archer");
  // 1099511627776 is 2 to the power 40 and does not fit in 32 bits, so the default comes back
  // rather than a truncated number. Likewise 2.5 is not rounded, and a blob reads as neither kind.
  EXPECT_EQ(store->GetInt("wide", -1), -1);
  EXPECT_EQ(store->GetInt("blob", -1), -1);
  EXPECT_EQ(store->GetString("blob", "d"), "d");
  EXPECT_EQ(store->GetInt("real", -1), -1);
}

// Each of these must be refused before anything is written: the file keeps its bytes and nothing
// (journal, index, lock file) appears beside it.
TEST(SqliteStoreTest, RefusedSavesAreLeftUntouchedWithNothingBeside) {
  struct Case {
    const char* name;
    const char* reasonPart;
    // Makes what is to be opened in dir and returns the path to give the store.
    std::string (*make)(const std::string& dir);
    bool asUser;  // opened by an ordinary user, for whom permissions apply
  };
  static const char* kOurs = "PRAGMA application_id = 1380143953; PRAGMA user_version = 1;";
  const Case cases[] = {
      {"later page damaged", "damaged",
       [](const std::string& d) {
         std::string p = d + "/save.db";
         MakeSave(p);
         std::string bytes = ReadBytes(p);
         EXPECT_GT(bytes.size(), 8u * 4096);
         // Overwrites bytes 20480 to 24575, the sixth page of 4096 bytes. The header and first
         // page stay whole, so the damage shows only to a check that goes beyond them. The size
         // test above ensures that the range lies inside the file.
         bytes.replace(5 * 4096, 4096, std::string(4096, '\x5a'));
         WriteBytes(p, bytes);
         return p;
       },
       false},
      {"value column typed INTEGER", "not those of this game",
       [](const std::string& d) {
         std::string p = d + "/save.db";
         // An INTEGER column has integer affinity in SQLite: the text "12" would be stored as the
         // number 12 and lose its kind.
         RunSql(p, std::string("CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) "
                               "WITHOUT ROWID;") +
                       kOurs);
         return p;
       },
       false},
      {"value column with a CHECK", "not those of this game",
       [](const std::string& d) {
         std::string p = d + "/save.db";
         // Such a table would open and read normally, yet turn down a longer value later: "Archer"
         // has six characters and fails the CHECK.
         RunSql(p, std::string("CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value NOT NULL "
                               "CHECK (length(value) < 4)) WITHOUT ROWID;") +
                       kOurs);
         return p;
       },
       false},
      {"kv with a rowid", "not those of this game",
       [](const std::string& d) {
         std::string p = d + "/save.db";
         RunSql(p, std::string("CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value NOT NULL);") + kOurs);
         return p;
       },
       false},
      {"a folder", "a folder, not a regular file",
       [](const std::string& d) {
         fs::create_directory(d + "/save.db");
         return d + "/save.db";
       },
       false},
      {"a named pipe", "a named pipe, not a regular file",
       [](const std::string& d) {
         // Opening a pipe for reading normally waits for a writer, so a store that opened it
         // before looking at its type could hang here.
         mkfifo((d + "/save.db").c_str(), 0644);
         return d + "/save.db";
       },
       false},
      {"a link to nothing", "link to a file that does not exist",
       [](const std::string& d) {
         // The missing target lies in the listed folder, so the listing also shows whether the
         // open created it through the link.
         fs::create_symlink(d + "/gone.db", d + "/save.db");
         return d + "/save.db";
       },
       false},
      {"a read-only save", "cannot be written",
       [](const std::string& d) {
         std::string p = d + "/save.db";
         MakeSave(p);
         // The folder is opened to everyone, which leaves the mode of the file as the only
         // obstacle. The read-only folder case does the reverse.
         chmod(d.c_str(), 0777);
         chmod(p.c_str(), 0444);
         return p;
       },
       true},
      {"a save with a second name", "2 names (hard links)",
       [](const std::string& d) {
         std::string p = d + "/save.db";
         MakeSave(p);
         fs::create_hard_link(p, d + "/copy.db");
         return p;
       },
       false},
      {"the second name of a save", "2 names (hard links)",
       [](const std::string& d) {
         MakeSave(d + "/save.db");
         fs::create_hard_link(d + "/save.db", d + "/copy.db");
         return d + "/copy.db";
       },
       false},
      {"a save in a read-only folder", "Cannot write in the folder",
       [](const std::string& d) {
         std::string p = d + "/save.db";
         MakeSave(p);
         chmod(p.c_str(), 0666);
         // This comes last because MakeSave must still create files in the folder. SQLite keeps
         // its journal beside the database, so a writable file alone is not enough.
         chmod(d.c_str(), 0555);
         return p;
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string d = dir.File("game");
    fs::create_directory(d);
    // The ordinary user has to pass through the outer folder to reach the save; otherwise the open
    // would fail for a reason other than the one under test.
    chmod(dir.File("").c_str(), 0755);
    const std::string path = c.make(d);
    struct stat st {};
    // lstat describes a link itself, where stat would follow it and fail on the one that leads
    // nowhere. Only regular files are hashed, since reading a pipe would block.
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    const bool regular = S_ISREG(st.st_mode);
    const std::string before = regular ? Sha256(path) : "";
    const std::set<std::string> listed = Listing(d);

    std::string error;
    if (c.asUser) {
      error = OpenAsUser(path);
    } else {
      EXPECT_FALSE(SqliteStore::Open(path, error));
    }
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(c.reasonPart), std::string::npos) << error;
    if (regular) {
      EXPECT_EQ(Sha256(path), before);
    }
    EXPECT_EQ(Listing(d), listed);
    // Mode 0555 keeps an ordinary owner from removing entries, so write access is restored before
    // the TempDir goes out of scope.
    chmod(d.c_str(), 0755);
  }
}

TEST(SqliteStoreTest, DevicesAreRefusedWithNothingMadeBesideThem) {
  const std::set<std::string> listed = Listing("/dev");
  std::string error;
  EXPECT_FALSE(SqliteStore::Open("/dev/null", error));
  EXPECT_NE(error.find("a device, not a regular file"), std::string::npos) << error;
  EXPECT_EQ(Listing("/dev"), listed);
}

// The definition is compared as SQL, not as typed: spacing and letter case may differ.
TEST(SqliteStoreTest, ADefinitionWrittenDifferentlyButTheSameIsAccepted) {
  const char* definitions[] = {
      "create table kv(key text primary key not null,value not null)without rowid",
      "CREATE TABLE kv (\n  key   TEXT PRIMARY KEY NOT NULL,\n  value NOT NULL\n) WITHOUT ROWID",
      // SQLite's names do not depend on case: this is the same table.
      "CREATE TABLE KV (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID",
  };
  for (const char* definition : definitions) {
    SCOPED_TRACE(definition);
    TempDir dir;
    std::string path = dir.File("save.db");
    RunSql(path, std::string(definition) +
                     "; PRAGMA application_id = 1380143953; PRAGMA user_version = 1;"
                     "INSERT INTO kv VALUES ('nowStage', 12);");
    std::string error;
    auto store = SqliteStore::Open(path, error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->GetInt("nowStage", 0), 12);
  }
}

// Whatever name reaches the file, one running game owns it; the lock is on the file itself, so
// no lock file is left beside it.
TEST(SqliteStoreTest, TheLockHoldsThroughSymbolicAndHardLinks) {
  TempDir dir;
  const std::string path = dir.File("save.db");
  fs::create_directory(dir.File("elsewhere"));
  std::string error;
  auto first = SqliteStore::Open(path, error);
  ASSERT_TRUE(first) << error;
  first->SetInt("coins", 5);
  fs::create_symlink(path, dir.File("elsewhere/sym.db"));
  fs::create_hard_link(path, dir.File("elsewhere/hard.db"));
  // Taken after both links exist, so a difference later can only come from the refused opens.
  const std::set<std::string> listedElsewhere = Listing(dir.File("elsewhere"));

  for (const char* name : {"save.db", "elsewhere/sym.db", "elsewhere/hard.db"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(SqliteStore::Open(dir.File(name), error));
    EXPECT_NE(error.find("another running copy"), std::string::npos) << error;
  }
  EXPECT_EQ(Listing(dir.File("elsewhere")), listedElsewhere);
  EXPECT_FALSE(fs::exists(path + ".lock"));
  EXPECT_EQ(first->GetInt("coins", 0), 5);

  // Once nobody holds it, the second name is what is refused, by either name; with one name left
  // the save opens, through a symbolic link too.
  first.reset();
  for (const char* name : {"save.db", "elsewhere/hard.db"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(SqliteStore::Open(dir.File(name), error));
    EXPECT_NE(error.find("hard links"), std::string::npos) << error;
  }
  fs::remove(dir.File("elsewhere/hard.db"));
  // viaLink stays open to the end of the test, so the last Open by the plain path must be refused
  // again.
  auto viaLink = SqliteStore::Open(dir.File("elsewhere/sym.db"), error);
  ASSERT_TRUE(viaLink) << error;
  EXPECT_EQ(viaLink->GetInt("coins", 0), 5);
  EXPECT_FALSE(SqliteStore::Open(path, error));
}

TEST(SqliteStoreTest, AllShowsValuesTheGameNeverWritesAsText) {
  TempDir dir;
  std::string path = dir.File("save.db");
  RunSql(path,
         "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
         "PRAGMA application_id = 1380143953; PRAGMA user_version = 1;"
         "INSERT INTO kv VALUES ('a', 1099511627776), ('b', -2147483649), ('c', 2.5),"
         "  ('d', x'00ff7f'), ('e', x''), ('f', -2147483648);");
  std::string error;
  auto store = SqliteStore::Open(path, error);
  ASSERT_TRUE(store) << error;
  auto all = store->All();
  ASSERT_EQ(all.size(), 6u);
  // Values that are neither text nor a 32-bit integer are listed as text, blobs in SQL's x'..'
  // notation. -2147483649 is one below the smallest int32_t and becomes text, while -2147483648 in
  // the sixth entry just fits and stays an integer.
  const char* texts[] = {"1099511627776", "-2147483649", "2.5", "x'00ff7f'", "x''"};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(all[i].key);
    ASSERT_TRUE(std::holds_alternative<std::string>(all[i].value));
    EXPECT_EQ(std::get<std::string>(all[i].value), texts[i]);
  }
  ASSERT_TRUE(std::holds_alternative<int32_t>(all[5].value));
  EXPECT_EQ(std::get<int32_t>(all[5].value), std::numeric_limits<int32_t>::min());
}

// A write the disk refuses must stop the game loudly. RLIMIT_FSIZE stands in for a full disk, in a
// child process so the limit does not reach the rest of the tests.
TEST(SqliteStoreDeathTest, AFailedWriteIsNeverSilent) {
  // In this style the death test child runs the test again from the start in a fresh process, so
  // it has a TempDir and a save of its own.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempDir dir;
  std::string path = dir.File("save.db");
  auto fillDisk = [&](bool customHandler) {
    std::string error;
    auto store = SqliteStore::Open(path, error);
    if (!store) _exit(10);
    if (customHandler) {
      store->onFatalError = [](const std::string& message) {
        std::fprintf(stderr, "handler got: %s\n", message.c_str());
        _exit(7);
      };
    }
    // By default SIGXFSZ kills a process that exceeds its file size limit. When it is ignored, the
    // write returns an error instead, which is what the store has to report.
    std::signal(SIGXFSZ, SIG_IGN);
    // The store is already open when the limit takes effect. 256 KiB hold at most 64 values of
    // 4096 bytes, so the loop of 2000 hits the limit early; reaching _exit(0) would mean that no
    // failure was reported.
    rlimit limit{256 * 1024, 256 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string big(4096, 'q');
    for (int i = 0; i < 2000; ++i) store->SetString("slot" + std::to_string(i), big);
    _exit(0);
  };
  // With no handler set the store itself ends the process with 3; with one, the handler's 7 shows
  // that it was called first. The slot number is left open because the write that fails depends on
  // how the file fills.
  EXPECT_EXIT(fillDisk(false), ::testing::ExitedWithCode(3), "Could not save 'slot[0-9]+'.*save.db");
  EXPECT_EXIT(fillDisk(true), ::testing::ExitedWithCode(7), "handler got: Could not save 'slot");
}

}  // namespace
