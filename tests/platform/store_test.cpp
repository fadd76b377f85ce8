#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <chrono>

#include "platform/memory_store.h"
#include "platform/sqlite_store.h"

namespace {

namespace fs = std::filesystem;
using platform::KeyValueStore;
using platform::MemoryStore;
using platform::SqliteStore;

class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/ricochet-store-XXXXXX";
    path_ = mkdtemp(tmpl);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Runs SQL on a file through SQLite directly, as an outside tool would.
void RunSql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  std::string text = message ? message : "";
  sqlite3_free(message);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << text;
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
  TempDir dir;
  std::unique_ptr<KeyValueStore> Make() {
    std::string error;
    auto store = SqliteStore::Open(dir.File("save.db"), error);
    EXPECT_TRUE(store) << error;
    return store;
  }
};

template <typename T>
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store = maker.Make();
    ASSERT_TRUE(store);
  }
  StoreMaker<T> maker;
  std::unique_ptr<KeyValueStore> store;
};

using StoreTypes = ::testing::Types<MemoryStore, SqliteStore>;
TYPED_TEST_SUITE(StoreTest, StoreTypes);

TYPED_TEST(StoreTest, ValuesRoundTripAndAbsentKeysReadDefaults) {
  KeyValueStore& s = *this->store;
  EXPECT_EQ(s.GetInt("coinNum", 7), 7);
  EXPECT_EQ(s.GetString("name", "none"), "none");

  const int32_t ints[] = {0, -1, 42, std::numeric_limits<int32_t>::min(),
                          std::numeric_limits<int32_t>::max()};
  for (int32_t v : ints) {
    s.SetInt("coinNum", v);
    EXPECT_EQ(s.GetInt("coinNum", 7), v);
  }
  const std::string strings[] = {"", "1.5e308", "雷神之锤", std::string("a\0b", 3),
                                 std::string(5000, 'x')};
  for (const std::string& v : strings) {
    s.SetString("name", v);
    EXPECT_EQ(s.GetString("name", "none"), v);
  }
}

TYPED_TEST(StoreTest, ReadingTheOtherKindGivesTheDefault) {
  KeyValueStore& s = *this->store;
  s.SetInt("level", 12);
  s.SetString("title", "12");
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

// --- The save file --------------------------------------------------------------------------------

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
TEST(SqliteStoreTest, BackgroundCheckpointsLetTheJournalStartOver) {
  TempDir dir;
  std::string path = dir.File("save.db");
  std::string error;
  auto store = SqliteStore::Open(path, error);
  ASSERT_TRUE(store) << error;
  for (int i = 0; i < 2500; ++i) store->SetInt("k" + std::to_string(i % 40), i);
  const uintmax_t burst = fs::file_size(path + "-wal");
  ASSERT_GT(burst, 8u << 20);

  uintmax_t size = burst;
  for (int tries = 0; tries < 100 && size > (4u << 20); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    store->SetInt("tick", tries);
    size = fs::file_size(path + "-wal");
  }
  EXPECT_LE(size, 4u << 20) << "the WAL was never checkpointed and restarted";
  EXPECT_EQ(store->GetInt("k19", -1), 2499);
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
    const char* reasonPart;
    void (*make)(const std::string& path);
  };
  const Case cases[] = {
      {"text file", "not a SQLite database",
       [](const std::string& p) { WriteBytes(p, "coins=100\nlevel=3\n"); }},
      {"shorter than the header", "not a SQLite database",
       [](const std::string& p) { WriteBytes(p, "SQLite"); }},
      {"header then garbage", "cannot be read",
       [](const std::string& p) {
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
         RunSql(p,
                "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
                "PRAGMA application_id = 1380143953; PRAGMA user_version = 2;");
       }},
      {"foreign WAL database", "another application",
       [](const std::string& p) {
         RunSql(p, "PRAGMA journal_mode=WAL; CREATE TABLE t(x); INSERT INTO t VALUES(1);");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string path = dir.File("save.db");
    c.make(path);
    std::string before = ReadBytes(path);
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
  EXPECT_EQ(store->GetInt("wide", -1), -1);
  EXPECT_EQ(store->GetInt("blob", -1), -1);
  EXPECT_EQ(store->GetString("blob", "d"), "d");
  EXPECT_EQ(store->GetInt("real", -1), -1);
}

// A write the disk refuses must stop the game loudly. RLIMIT_FSIZE stands in for a full disk, in a
// child process so the limit does not reach the rest of the tests.
TEST(SqliteStoreDeathTest, AFailedWriteIsNeverSilent) {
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
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{256 * 1024, 256 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string big(4096, 'q');
    for (int i = 0; i < 2000; ++i) store->SetString("slot" + std::to_string(i), big);
    _exit(0);
  };
  EXPECT_EXIT(fillDisk(false), ::testing::ExitedWithCode(3), "Could not save 'slot[0-9]+'.*save.db");
  EXPECT_EXIT(fillDisk(true), ::testing::ExitedWithCode(7), "handler got: Could not save 'slot");
}

}  // namespace
