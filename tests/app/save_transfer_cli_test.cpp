// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "game/save_transfer.h"
#include "platform/base/sha256.h"
#include "platform/store/sqlite_store.h"
#include "scenario/driver.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using test::Driver;

std::string ReadText(const fs::path& path) { return test::ReadBytes(path.string()); }

// Reads the save straight from the store, past the command line. The store closes on return, which
// matters because an open one makes later commands refuse the save. A failed open is recorded and
// gives an empty list.
std::vector<platform::KeyValueStore::Entry> Entries(const std::string& save) {
  std::string error;
  auto store = platform::SqliteStore::Open(save, error);
  EXPECT_TRUE(store) << error;
  return store ? store->All() : std::vector<platform::KeyValueStore::Entry>{};
}

// A save with some play in it: weapons, the boss button, settings, a bought hero.
void Play(Driver& d) {
  // The values are set before the start, so the battle begins with them. The tests below look for
  // weaponNum 3 and weaponProperty[0] 011021 again.
  const Driver::Result r = d.Run(
      "set-text diamondNumLong 500\nset-int weaponNum 3\nset-text weaponProperty[0] 011021\nstart\nseconds 8\n"
      "click heroTabButton\nclick heroLvUpButton\nclick settingTabButton\nclick musicOnButton\nseconds 2\n");
  // In a helper an ASSERT leaves the helper alone; the calling test goes on with its failure
  // recorded.
  ASSERT_EQ(r.status, 0) << r.output;
}

TEST(SaveTransferCli, AnExportImportedIntoAFreshDataFolderIsTheSameSaveKeyForKey) {
  Driver from, to;
  Play(from);
  const std::string file = (from.dir / "export.json").string();
  Driver::Result r = Driver::Exec("--save '" + from.save + "' --export '" + file + "'");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output.find("warning"), std::string::npos) << r.output;
  const nlohmann::json doc = nlohmann::json::parse(ReadText(file));
  EXPECT_EQ(doc["formatVersion"], 1);
  // The type travels with the value. As text, 011021 keeps its leading zero, which a number would
  // lose.
  EXPECT_EQ(doc["keys"]["weaponProperty[0]"], (nlohmann::json{{"type", "text"}, {"value", "011021"}}));

  // The test does not make the data folder itself before the import.
  const std::string fresh = (to.dir / "data" / "save.db").string();
  r = Driver::Exec("--save '" + fresh + "' --import '" + file + "'");
  ASSERT_EQ(r.status, 0) << r.output;
  const auto before = Entries(from.save);
  const auto after = Entries(fresh);
  // Two empty lists would compare equal, so the save must first prove to have content. The size
  // check after it also keeps `after[i]` within bounds.
  ASSERT_GT(before.size(), 10u);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(after[i].key, before[i].key);
    EXPECT_EQ(after[i].value, before[i].value) << before[i].key;
  }
  // An export of the imported save is the same document.
  r = Driver::Exec("--save '" + fresh + "' --export '" + (to.dir / "again.json").string() + "'");
  ASSERT_EQ(r.status, 0) << r.output;
  // Equal text also means that the document holds nothing that depends on the save's path.
  EXPECT_EQ(ReadText(to.dir / "again.json"), ReadText(file));
}

// Each row changes a fresh copy of a good export and tries to import it. The command must fail,
// name the fault, say the save is untouched, and leave both the save's bytes and the backups
// folder as they were.
TEST(SaveTransferCli, AFaultyDocumentIsRefusedNamingTheFaultAndTheSaveIsUntouched) {
  Driver d;
  Play(d);
  const std::string good = (d.dir / "good.json").string();
  ASSERT_EQ(Driver::Exec("--save '" + d.save + "' --export '" + good + "'").status, 0);
  const nlohmann::json base = nlohmann::json::parse(ReadText(good));
  // After a change to a key the sum is made again, so that the key check is the one that speaks.
  auto resum = [](nlohmann::json& doc) { doc["sha256"] = platform::Sha256Hex(doc["keys"].dump()); };
  // The changes name their parameter types: inside a template (a generic lambda too) clang 14
  // never destroys the by-value argument of `json = {...}`, so the old value leaked.
  using Resum = decltype(resum);
  struct Case {
    const char* what;
    // A plain function pointer takes only lambdas without captures, so `resum` is handed in as an
    // argument.
    void (*change)(nlohmann::json& doc, Resum& resum);
    const char* named;
  };
  const Case cases[] = {
      {"a changed value under the old checksum",
       [](nlohmann::json& doc, Resum&) { doc["keys"]["nowStage"]["value"] = 999; }, "field 'sha256'"},
      {"an unknown format version", [](nlohmann::json& doc, Resum&) { doc["formatVersion"] = 2; },
       "field 'formatVersion'"},
      {"a wrong type",
       [](nlohmann::json& doc, Resum& r) {
         // The sum is made right again, which leaves the type as the one thing wrong: text where
         // this key wants another type.
         doc["keys"]["nowStage"] = {{"type", "text"}, {"value", "12"}};
         r(doc);
       },
       "key 'nowStage'"},
      {"a value out of range",
       [](nlohmann::json& doc, Resum& r) {
         doc["keys"]["heroAddLevel"] = {{"type", "int"}, {"value", 6}};
         r(doc);
       },
       "key 'heroAddLevel'"},
      {"an unknown key",
       [](nlohmann::json& doc, Resum& r) {
         doc["keys"]["cheatMode"] = {{"type", "int"}, {"value", 1}};
         r(doc);
       },
       "key 'cheatMode'"},
      {"a cut file", [](nlohmann::json& doc, Resum&) { doc = "{\"format\": \"ricochet-squad-save\", \"keys\""; },
       "not a JSON"},
      // Once a stack overflow: 60,000 brackets, hashed before any check of their shape.
      {"a field nested 60,000 deep",
       [](nlohmann::json& doc, Resum&) {
         // The search relies on the form dump(2) writes, with one space after the colon. If the
         // field were not found, replace() would throw on npos and the test would fail instead of
         // importing an unchanged document.
         std::string text = doc.dump(2);
         const std::string field = "\"gameVersion\": \"" + std::string(game::kGameVersion) + "\"";
         const std::string deep = std::string(60000, '[') + std::string(60000, ']');
         text.replace(text.find(field), field.size(), "\"gameVersion\": " + deep);
         // The document becomes a JSON string that holds raw text. The loop below writes such a
         // string out unquoted, so text that is not valid JSON can reach the file.
         doc = text;
       },
       "field 'gameVersion'"},
      // Once an abort: the library reports such a number as out of range, not as a parse error.
      {"a number beyond a double",
       [](nlohmann::json& doc, Resum&) {
         // 18 is the length of the text searched for, its digit included. 1e400 is far above the
         // largest double, about 1.8e308.
         std::string text = doc.dump(2);
         text.replace(text.find("\"formatVersion\": 1"), 18, "\"formatVersion\": 1e400");
         doc = text;
       },
       "not a JSON document"},
      {"keys given twice",
       [](nlohmann::json& doc, Resum&) {
         std::string text = doc.dump(2);
         // An empty "keys" goes in ahead of the real one. A parser that quietly kept the last of
         // the two would see the good keys with a matching sum, so the repeat itself has to be
         // noticed.
         text.replace(text.find("\"keys\": {"), 9, "\"keys\": {}, \"keys\": {");
         doc = text;
       },
       "field 'keys': it is given twice"},
  };
  const std::string saveBefore = platform::Sha256Hex(ReadText(d.save));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Copied for every row, so that one row's change does not carry over into the next.
    nlohmann::json doc = base;
    c.change(doc, resum);
    const fs::path file = d.dir / "bad.json";
    // Changes made on the text left a string here and are written as they stand; the others are
    // still a document and are dumped.
    std::ofstream(file) << (doc.is_string() ? doc.get<std::string>() : doc.dump(2));
    const Driver::Result r = Driver::Exec("--save '" + d.save + "' --import '" + file.string() + "'");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find(c.named), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("untouched"), std::string::npos) << r.output;
    EXPECT_EQ(platform::Sha256Hex(ReadText(d.save)), saveBefore);
    EXPECT_FALSE(fs::exists(d.dir / "backups")) << "nothing is backed up for a refused file";
  }
}

TEST(SaveTransferCli, ASaveHeldByARunningGameIsNeitherExportedNorReplaced) {
  Driver d;
  Play(d);
  // Exported while the save is still free. The import below then has a good document, and the held
  // save is the one reason left to refuse it.
  const std::string file = (d.dir / "export.json").string();
  ASSERT_EQ(Driver::Exec("--save '" + d.save + "' --export '" + file + "'").status, 0);
  std::string error;
  // Stands in for the running game: the store stays open to the end of the test, through both
  // commands.
  auto held = platform::SqliteStore::Open(d.save, error);
  ASSERT_TRUE(held) << error;
  for (const std::string& flag : {"--export '" + (d.dir / "other.json").string() + "'", "--import '" + file + "'"}) {
    const Driver::Result r = Driver::Exec("--save '" + d.save + "' " + flag);
    EXPECT_EQ(r.status, 1) << flag << r.output;
    EXPECT_NE(r.output.find("another running copy"), std::string::npos) << r.output;
  }
  EXPECT_FALSE(fs::exists(d.dir / "other.json"));
  EXPECT_FALSE(fs::exists(d.dir / "backups"));
}

// An export onto the save (by any name) or its journal would replace it with JSON; a name planted
// at the temporary file must not send the document elsewhere.
TEST(SaveTransferCli, AnExportNeverWritesOverTheSaveOrThroughAPlantedLink) {
  Driver d;
  Play(d);
  const std::string saved = platform::Sha256Hex(ReadText(d.save));
  fs::create_symlink(d.save, d.dir / "link.db");
  // The last two name the save itself by another path, one through a link and one through a "."
  // step, so comparing the path texts would not catch them.
  const std::string targets[] = {d.save,
                                 d.save + "-wal",
                                 d.save + "-shm",
                                 d.save + "-journal",
                                 (d.dir / "link.db").string(),
                                 (d.dir / "." / "save.db").string()};
  for (const std::string& target : targets) {
    SCOPED_TRACE(target);
    const Driver::Result r = Driver::Exec("--save '" + d.save + "' --export '" + target + "'");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("the export is refused, the save is untouched"), std::string::npos) << r.output;
    EXPECT_EQ(platform::Sha256Hex(ReadText(d.save)), saved);
    // The refusal must come without leaving the temporary file behind.
    EXPECT_FALSE(fs::exists(target + ".part"));
  }
  EXPECT_FALSE(fs::exists(d.save + "-journal"));

  const fs::path victim = d.dir / "notes.txt";
  std::ofstream(victim) << "precious\n";
  // An export to out.json goes through out.json.part. Here that name is a link to notes.txt, and
  // writing through it would replace the text there.
  fs::create_symlink(victim, d.dir / "out.json.part");
  const Driver::Result r = Driver::Exec("--save '" + d.save + "' --export '" + (d.dir / "out.json").string() + "'");
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("is in the way"), std::string::npos) << r.output;
  EXPECT_EQ(ReadText(victim), "precious\n");
  EXPECT_FALSE(fs::exists(d.dir / "out.json"));
}

// A save written over with something that is not SQLite (as an export onto it once did) is taken
// for damaged: its newest good backup is offered and put in its place.
TEST(SaveTransferCli, ASaveWrittenOverWithJsonIsOfferedItsBackup) {
  Driver d;
  Play(d);
  ASSERT_EQ(d.Run("start\nframes 1\n").status, 0);  // this start backs the save up
  const std::string file = (d.dir / "export.json").string();
  ASSERT_EQ(Driver::Exec("--save '" + d.save + "' --export '" + file + "'").status, 0);
  // Without overwrite_existing the copy would fail, since the save is already there.
  fs::copy_file(file, d.save, fs::copy_options::overwrite_existing);

  // A plain start does not restore by itself: it stops with status 1 and names the backup. The
  // restore happens on the next run, which asks for it by flag.
  Driver::Result r = d.Run("start\nframes 1\n");
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("not a SQLite database"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("the newest good backup is"), std::string::npos) << r.output;
  r = d.Run("start\nframes 1\ndump {dir}/after.json\n", "--seed 7 --clock 1766448000 --restore-latest-backup");
  ASSERT_EQ(r.status, 0) << r.output;
  // Play() set this 3, so finding it shows that the backup held the played save and not a new one.
  EXPECT_EQ(d.Load("after.json")["store"]["weaponNum"], 3);
}

}  // namespace
