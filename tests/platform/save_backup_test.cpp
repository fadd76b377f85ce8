// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/store/memory_store.h"
#include "platform/store/save_backup.h"
#include "platform/base/sha256.h"
#include "platform/store/sqlite_store.h"
#include "support/temp_dir.h"

namespace {

using test::ReadBytes;
using test::TempDir;

namespace fs = std::filesystem;
using platform::KeyValueStore;
using platform::SqliteStore;

// Takes a save database through backup, damage, refusal and restore, and checks that replacing all
// entries is all or nothing. The tests fill a real SQLite save, overwrite bytes in its file and
// look at what opening, checking and restoring report. Most backups are given an explicit time, so
// their order does not depend on the clock. A store has to be closed before its file is altered or
// opened again, which is why many stores live in their own block.
void WriteBytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A failed open is recorded but the function still returns, with a null pointer: gtest's ASSERT
// macros cannot be used in a function that returns a value.
std::unique_ptr<SqliteStore> OpenOrFail(const std::string& path) {
  std::string error;
  auto store = SqliteStore::Open(path, error);
  EXPECT_TRUE(store) << error;
  return store;
}

// A save of a few pages, so that one page can be broken without touching the header.
void Fill(KeyValueStore& store, const std::string& tag) {
  // Sixty values of just over 300 bytes come to about 18 KB, enough to pass the four pages of 4096
  // bytes that BreakAPage asks for.
  for (int i = 0; i < 60; ++i) store.SetString("slot" + std::to_string(i), tag + std::string(300, 'a' + i % 26));
  store.SetInt("nowStage", 42);
}

// Overwrites bytes 12288 to 16383, the fourth block of 4096, and leaves the file's length and
// header alone. The damage therefore lies in the content, not in what marks the file as SQLite.
// The file must not be open in a store at the time.
void BreakAPage(const std::string& path) {
  std::string bytes = ReadBytes(path);
  ASSERT_GT(bytes.size(), 4u * 4096);
  bytes.replace(3 * 4096, 4096, std::string(4096, '\x5a'));
  WriteBytes(path, bytes);
}

TEST(SaveBackup, IsTheCommittedSaveCheckedAsOneFileAndOnlySevenAreKept) {
  TempDir dir;
  const std::string save = dir.File("save.db");
  auto store = OpenOrFail(save);
  Fill(*store, "x");
  // A temporary file left by a killed run never counts and is cleared away.
  fs::create_directories(platform::BackupFolder(save));
  WriteBytes(platform::BackupFolder(save) + "/.save-20260101-000000.db.part", "half");

  std::string error;
  const std::string first = platform::MakeBackup(*store, error, 1766448000);
  ASSERT_FALSE(first.empty()) << error;
  EXPECT_EQ(fs::path(first).parent_path(), fs::path(dir.File("backups")));
  EXPECT_EQ(platform::CheckSaveFile(first), "");
  // The copy holds everything committed, even what still sits in the live save's WAL.
  {
    auto copy = OpenOrFail(first);
    EXPECT_EQ(copy->All().size(), store->All().size());
    EXPECT_EQ(copy->GetInt("nowStage", 0), 42);
  }
  // Looked at after the copy has been closed: a backup has to be complete as one file, with no log
  // beside it.
  EXPECT_FALSE(fs::exists(first + "-wal"));

  // Eight more, a second apart, and two in the same second: the newest seven remain.
  std::vector<std::string> made{first};
  // After these calls made[0] to made[8] are one second apart, and made[9] shares its second with
  // made[8]. Keeping seven of the ten leaves made[3] to made[9].
  for (int i = 1; i <= 8; ++i) made.push_back(platform::MakeBackup(*store, error, 1766448000 + i));
  made.push_back(platform::MakeBackup(*store, error, 1766448008));
  for (const std::string& m : made) ASSERT_FALSE(m.empty()) << error;
  // A second backup within one second needs a name of its own, or it would replace the first.
  EXPECT_NE(made[9], made[8]);
  const std::vector<platform::BackupFile> kept = platform::ListBackups(save);
  ASSERT_EQ(kept.size(), 7u);
  EXPECT_EQ(kept.front().path, made[9]) << "the later of two in one second counts as newer";
  EXPECT_EQ(kept.back().path, made[3]);
  // Counts the folder itself and not the list, so a leftover that ListBackups passes over would
  // still be noticed, including the .part file planted above.
  size_t files = 0;
  for (const auto& e : fs::directory_iterator(dir.File("backups"))) {
    ++files;
    EXPECT_NE(e.path().extension(), ".part") << e.path();
  }
  EXPECT_EQ(files, 7u);
}

TEST(SaveBackup, ADamagedSaveIsRefusedAsDamagedAndItsNewestGoodBackupTakesItsPlace) {
  TempDir dir;
  const std::string save = dir.File("save.db");
  std::string error;
  std::string older, newer;
  {
    auto store = OpenOrFail(save);
    Fill(*store, "old");
    // The older backup holds stage 42, the newer 43 and the live save ends at 44, so the stage
    // read after the restore tells which of the three was used.
    older = platform::MakeBackup(*store, error, 1766448000);
    store->SetInt("nowStage", 43);
    newer = platform::MakeBackup(*store, error, 1766448100);
    ASSERT_FALSE(older.empty() || newer.empty()) << error;
    store->SetInt("nowStage", 44);
  }
  // The newest backup is broken too: the one before it is offered.
  BreakAPage(newer);
  // The damage has to be seen by the check itself, since the choice of a good backup below must
  // pass over this file.
  EXPECT_NE(platform::CheckSaveFile(newer), "");
  EXPECT_EQ(platform::NewestGoodBackup(save), older);

  BreakAPage(save);
  WriteBytes(save + "-wal", "");  // a WAL left beside it goes with it
  // Taken after the damage and compared twice: once after the refused open, and once with the file
  // that the restore sets aside.
  const std::string damaged = platform::Sha256Hex(ReadBytes(save));
  platform::OpenFailure failure;
  EXPECT_FALSE(SqliteStore::Open(save, error, &failure));
  EXPECT_EQ(failure.kind, platform::OpenRefusal::Damaged);
  EXPECT_NE(failure.reason.find("damaged"), std::string::npos) << failure.reason;
  EXPECT_EQ(platform::Sha256Hex(ReadBytes(save)), damaged) << "a refusal leaves the file as it was";

  std::string keptAs;
  // The damaged save is moved aside, not deleted, and keptAs receives its new path.
  ASSERT_TRUE(platform::RestoreBackup(save, older, keptAs, error, 1766448200)) << error;
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(fs::path(keptAs).filename().string().rfind("save.db.damaged-", 0), 0u) << keptAs;
  EXPECT_EQ(platform::Sha256Hex(ReadBytes(keptAs)), damaged);
  EXPECT_TRUE(fs::exists(keptAs + "-wal"));
  EXPECT_FALSE(fs::exists(save + "-wal")) << "the old WAL must not be played into the restored save";
  // The restored file must open as an ordinary save, and the write below shows that it also
  // accepts changes.
  auto restored = OpenOrFail(save);
  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->GetInt("nowStage", 0), 42);
  restored->SetInt("nowStage", 45);  // it plays on
  EXPECT_EQ(restored->GetInt("nowStage", 0), 45);
  EXPECT_TRUE(fs::exists(older)) << "the backup itself stays";
}

TEST(SaveBackup, OpenTellsTheKindOfRefusal) {
  // Each case builds its own bad file. The lambdas capture nothing, so they convert to the plain
  // function pointer kept here.
  struct Case {
    const char* name;
    platform::OpenRefusal kind;
    void (*make)(const std::string& path);
  };
  // The header text is built with an explicit length of 16, because SQLite's file signature ends
  // in a zero byte that a plain C string would drop.
  const Case cases[] = {
      // Not SQLite at all, yet under the save's name: the save written over, so its backup is offered.
      {"a text file", platform::OpenRefusal::Damaged, [](const std::string& p) { WriteBytes(p, "coins=1\n"); }},
      {"another application's database", platform::OpenRefusal::Foreign,
       [](const std::string& p) {
         // Written through SQLite itself, so the file is a valid database and can be refused only
         // for what it holds.
         sqlite3* db = nullptr;
         sqlite3_open(p.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES(1);", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       }},
      {"a SQLite header on garbage", platform::OpenRefusal::Damaged,
       [](const std::string& p) { WriteBytes(p, std::string("SQLite format 3\0", 16) + std::string(4080, '\x5a')); }},
      {"a broken page", platform::OpenRefusal::Damaged,
       [](const std::string& p) {
         {
           // The store closes at the end of this block, before BreakAPage rewrites the file
           // beneath it.
           std::string error;
           auto store = SqliteStore::Open(p, error);
           Fill(*store, "y");
         }
         BreakAPage(p);
       }},
      {"a folder", platform::OpenRefusal::Unusable, [](const std::string& p) { fs::create_directory(p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, as all of them use the same file name.
    TempDir dir;
    const std::string path = dir.File("save.db");
    c.make(path);
    std::string error;
    platform::OpenFailure failure;
    EXPECT_FALSE(SqliteStore::Open(path, error, &failure));
    EXPECT_EQ(failure.kind, c.kind) << error;
    // The full message must contain the shorter reason, so the two cannot tell different stories.
    EXPECT_NE(error.find(failure.reason), std::string::npos);
  }
  TempDir dir;
  // Stays open to the end of the test, so the second open and the restore below both meet a save
  // that is in use, even though it is held by this same process.
  auto holder = OpenOrFail(dir.File("save.db"));
  std::string error;
  platform::OpenFailure failure;
  EXPECT_FALSE(SqliteStore::Open(dir.File("save.db"), error, &failure));
  EXPECT_EQ(failure.kind, platform::OpenRefusal::Held);
  std::string keptAs;
  EXPECT_FALSE(platform::RestoreBackup(dir.File("save.db"), dir.File("save.db"), keptAs, error))
      << "a held save is never swapped";
  EXPECT_NE(error.find("another running copy"), std::string::npos) << error;
}

TEST(SaveBackup, ReplaceAllIsAllOrNothingInBothStores) {
  TempDir dir;
  auto sqlite = OpenOrFail(dir.File("save.db"));
  platform::MemoryStore memory;
  // Both stores go through the same steps by way of their shared interface; the casts give the
  // list a single element type.
  for (KeyValueStore* store : {static_cast<KeyValueStore*>(sqlite.get()), static_cast<KeyValueStore*>(&memory)}) {
    store->SetInt("nowStage", 7);
    store->SetString("coinNumLong", "100");
    const std::vector<KeyValueStore::Entry> before = store->All();
    std::string error;
    // A repeated key is refused after the first rows went in: none of them stays.
    EXPECT_FALSE(store->ReplaceAll({{"weaponNum", 3}, {"nowStage", 9}, {"nowStage", 10}}, error));
    // The message has to name the repeated key.
    EXPECT_NE(error.find("nowStage"), std::string::npos) << error;
    ASSERT_EQ(store->All().size(), before.size());
    EXPECT_EQ(store->GetInt("nowStage", 0), 7);
    // weaponNum came first in the refused list, so getting the default back shows that its row was
    // undone.
    EXPECT_EQ(store->GetInt("weaponNum", -1), -1);

    // A replacement also removes what it does not mention: coinNumLong is missing from the list,
    // so reading it below gives the default "gone".
    ASSERT_TRUE(store->ReplaceAll({{"nowStage", 12}, {"weaponProperty[0]", std::string("123")}}, error)) << error;
    const std::vector<KeyValueStore::Entry> after = store->All();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(store->GetInt("nowStage", 0), 12);
    EXPECT_EQ(store->GetString("weaponProperty[0]", ""), "123");
    EXPECT_EQ(store->GetString("coinNumLong", "gone"), "gone");
  }
  // Closes the first store, since a save that is still held would be refused. Opening it again
  // shows that the replacement reached the file.
  sqlite.reset();
  auto reopened = OpenOrFail(dir.File("save.db"));
  EXPECT_EQ(reopened->All().size(), 2u);
}

}  // namespace
