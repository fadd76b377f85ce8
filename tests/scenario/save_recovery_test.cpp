// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "game/save_transfer.h"
#include "platform/store/memory_store.h"
#include "platform/store/save_backup.h"
#include "platform/base/sha256.h"
#include "platform/store/sqlite_store.h"
#include "scenario/driver.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using test::Driver;

std::string ReadText(const fs::path& path) { return test::ReadBytes(path.string()); }

size_t Backups(const Driver& d) { return platform::ListBackups(d.save).size(); }

// A save at stage 40, big enough that a page deep inside can be broken.
void MakeSave(const std::string& path) {
  // A failed ASSERT leaves only this helper, and the calling test goes on. The store is closed on
  // return, before anything else touches the file.
  std::string error;
  auto store = platform::SqliteStore::Open(path, error);
  ASSERT_TRUE(store) << error;
  store->SetInt("nowStage", 40);
  for (int i = 0; i < 9; ++i) store->SetString("weaponProperty[" + std::to_string(i) + "]", std::string(30, '1'));
  // 60 values of 300 bytes make 18000 bytes, more than the four pages of 4096 (16384 bytes) that
  // BreakAPage insists on.
  for (int i = 0; i < 60; ++i) store->SetString("padding" + std::to_string(i), std::string(300, 'p'));
}

void BreakAPage(const std::string& path) {
  std::string bytes = ReadText(path);
  ASSERT_GT(bytes.size(), 4u * 4096);
  // Overwrites bytes 12288 to 16383, the fourth block of 4096. The length and the file's header
  // stay as they were, so the damage shows only when the contents are checked.
  bytes.replace(3 * 4096, 4096, std::string(4096, '\x5a'));
  std::ofstream(path, std::ios::binary) << bytes;
}

// Three runs share one save: the first makes the backup, the second meets the damage and must
// refuse, and the third restores because the flag asks for it.
TEST(SaveRecovery, ADamagedSaveIsOfferedItsBackupAndPlaysOnFromItWithTheDamagedFileKept) {
  Driver d;
  MakeSave(d.save);
  Driver::Result r = d.Run("start\nframes 2\n");  // the start makes the backup
  ASSERT_EQ(r.status, 0) << r.output;
  ASSERT_EQ(Backups(d), 1u);
  const std::string backup = platform::ListBackups(d.save).front().path;
  BreakAPage(d.save);
  // Taken before the game sees the damaged file, so the later comparisons show whether a single
  // byte of it changed, both after the refusal and in the copy set aside.
  const std::string damaged = platform::Sha256Hex(ReadText(d.save));

  // Without the flag: the path, the reason, the backup and the flag, and nothing touched.
  r = d.Run("start\nframes 2\n");
  EXPECT_EQ(r.status, 1) << r.output;
  for (const std::string& part : {d.save, std::string("damaged"), backup, std::string("--restore-latest-backup")})
    EXPECT_NE(r.output.find(part), std::string::npos) << part << "\n" << r.output;
  EXPECT_EQ(platform::Sha256Hex(ReadText(d.save)), damaged);

  // Passing flags replaces the defaults of Run, so the seed and the clock have to be repeated next
  // to the new flag.
  r = d.Run("start\nseconds 2\ndump {dir}/after.json\n", "--seed 7 --clock 1766448000 --restore-latest-backup");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(d.Load("after.json")["store"]["nowStage"], 40);
  // The store shows what was restored, the controller that the running game really plays from it.
  EXPECT_EQ(d.Load("after.json")["controller"]["nowStage"], 40);
  int kept = 0;
  for (const auto& e : fs::directory_iterator(d.dir)) {
    const std::string name = e.path().filename().string();
    // SQLite may keep -wal and -shm companions beside a database. They are skipped so that only
    // the main file is counted and hashed.
    if (name.rfind("save.db.damaged-", 0) == 0 && name.find("-wal") == std::string::npos &&
        name.find("-shm") == std::string::npos) {
      ++kept;
      EXPECT_EQ(platform::Sha256Hex(ReadText(e.path())), damaged) << name;
    }
  }
  EXPECT_EQ(kept, 1);
  EXPECT_EQ(platform::CheckSaveFile(d.save), "") << "the restored save is whole after play";
}

// The save is broken before the game has ever run on it, so no backup exists. The flag then has
// nothing to restore, and the run must fail without renaming or copying the damaged file.
TEST(SaveRecovery, WithoutAGoodBackupADamagedSaveIsLeftAsItIs) {
  Driver d;
  MakeSave(d.save);
  BreakAPage(d.save);
  const std::string damaged = platform::Sha256Hex(ReadText(d.save));
  const Driver::Result r = d.Run("start\n", "--seed 7 --restore-latest-backup");
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("no good backup"), std::string::npos) << r.output;
  EXPECT_EQ(platform::Sha256Hex(ReadText(d.save)), damaged);
  for (const auto& e : fs::directory_iterator(d.dir))
    EXPECT_EQ(e.path().filename().string().find("damaged-"), std::string::npos) << e.path();
}

TEST(SaveRecovery, ANewDayOfPlayMakesABackupWhileTheGameRuns) {
  Driver d;
  ASSERT_EQ(d.Run("start\nseconds 2\n").status, 0);
  EXPECT_EQ(Backups(d), 0u) << "an empty save at start has nothing to keep";
  // The first run left a save with contents, so this start makes one backup. Each 86400 s is one
  // day, and the two frames after it let the game notice the new date: 1 + 1 + 1 = 3.
  const Driver::Result r = d.Run("start\nseconds 2\nclock +86400\nframes 2\nclock +86400\nframes 2\n");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(Backups(d), 3u) << "one at start, one for each new day\n" << r.output;
}

// The settings tab's buttons, as a player would use them, on the real save.
TEST(SaveRecovery, TheSettingsTabExportsAndImportsAndTheGameIsRebuiltFromTheImport) {
  Driver d;
  // Import is clicked while no import file exists, so the game has to answer with the name of the
  // file it looks for.
  Driver::Result r = d.Run(
      "set-int nowStage 3\nstart\nseconds 1\nclick settingTabButton\nclick exportSaveButton\nframes 1\n"
      "dump {dir}/exported.json\nclick importSaveButton\nframes 1\ndump {dir}/missing.json\n");
  ASSERT_EQ(r.status, 0) << r.output;
  fs::path exported;
  // Only the beginning of the export's name is fixed here, so the folder is searched for it.
  for (const auto& e : fs::directory_iterator(d.dir))
    if (e.path().filename().string().rfind("ricochet-export-", 0) == 0) exported = e.path();
  ASSERT_FALSE(exported.empty()) << r.output;
  std::vector<platform::KeyValueStore::Entry> entries;
  game::ImportFault fault;
  ASSERT_TRUE(game::ReadExport(ReadText(exported), entries, fault)) << fault.Describe();
  // Several messages can be on screen at once. Their texts are joined with "|" so that one search
  // covers them all.
  auto messages = [](const nlohmann::json& dump) {
    std::string all;
    for (const auto& n : dump["scene"])
      if (n["name"] == "MsgText") all += n["text"].get<std::string>() + "|";
    return all;
  };
  EXPECT_NE(messages(d.Load("exported.json")).find(exported.string()), std::string::npos);
  EXPECT_NE(messages(d.Load("missing.json")).find("ricochet-import.json"), std::string::npos);

  // Another player's save at stage 12, put where the game looks for it.
  platform::MemoryStore other;
  other.SetInt("nowStage", 12);
  other.SetString("coinNumLong", "250000");
  other.SetInt("weaponLv[0]", 3);
  std::string error;
  ASSERT_TRUE(
      game::WriteFileAtomically((d.dir / "ricochet-import.json").string(), game::ExportSave(other, error), error));
  // Stage 3 is set again before the start, so the save that the import replaces is known and
  // differs from the imported stage 12.
  r = d.Run(
      "set-int nowStage 3\nstart\nseconds 1\nclick settingTabButton\nclick importSaveButton\n"
      "click importSaveConfirmButton\nframes 2\ndump {dir}/imported.json\n");
  ASSERT_EQ(r.status, 0) << r.output;
  const nlohmann::json dump = d.Load("imported.json");
  EXPECT_EQ(dump["store"]["nowStage"], 12);
  EXPECT_EQ(dump["store"]["coinNumLong"], "250000");
  // The controller's values come from the running game; were only the store replaced, they would
  // still show stage 3.
  EXPECT_EQ(dump["controller"]["nowStage"], 12);
  EXPECT_EQ(dump["controller"]["weaponLv"][0], 3);
  EXPECT_NE(messages(dump).find("Save imported"), std::string::npos) << messages(dump);
  EXPECT_EQ(Driver::Node(dump, "SaveImportConfirm"), nullptr);
  // The save as it was just before is the newest backup.
  const auto backups = platform::ListBackups(d.save);
  ASSERT_FALSE(backups.empty());
  std::string openError;
  auto before = platform::SqliteStore::Open(backups.front().path, openError);
  ASSERT_TRUE(before) << openError;
  // Stage 3 and not 12 proves that the backup was taken before the imported values went in.
  EXPECT_EQ(before->GetInt("nowStage", 0), 3);
  EXPECT_NE(before->GetString("coinNumLong", "none"), "250000");
}

}  // namespace
