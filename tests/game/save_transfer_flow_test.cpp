// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/save_transfer.h"
#include "platform/store/memory_store.h"
#include "support/test_game.h"

namespace {

// Stands in for the runtime: the folder is the test's, and an import is only recorded.
struct Host final : game::SaveTransferHost {
  std::string folder;
  // One element per request, so an empty list proves that nothing was handed on.
  std::vector<std::vector<platform::KeyValueStore::Entry>> imports;
  std::string SaveFolder() const override { return folder; }
  void RequestImport(std::vector<platform::KeyValueStore::Entry> entries) override {
    imports.push_back(std::move(entries));
  }
};

void WriteImport(const Host& host, const std::string& text) {
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // next click, and an earlier import file is overwritten.
  std::ofstream(std::filesystem::path(host.folder) / game::kImportFileName) << text;
}

TEST(SaveTransferFlow, ExportWritesTheSaveBesideItCopiesThePathAndSaysSo) {
  test::TestGame g([](test::TestGame& t) { t.store.SetInt("nowStage", 7); });
  Host host;
  host.folder = g.dir.string();
  g.fc->saveTransferHost = &host;
  g.Frames(2);
  g.Click("settingTabButton");
  // Empties the queue, so that the single message counted below can only come from the export.
  g.TakeMessages();
  g.Click("exportSaveButton");
  // The path is learned from the clipboard, then checked against the folder, the file name and the
  // message.
  const std::string path = g.engine.GetDevice().ClipboardText();
  ASSERT_EQ(std::filesystem::path(path).parent_path(), g.dir);
  EXPECT_EQ(std::filesystem::path(path).filename(), game::ExportFileName(g.engine.GetDevice().Now()));
  std::ifstream in(path);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  std::vector<platform::KeyValueStore::Entry> entries;
  game::ImportFault fault;
  ASSERT_TRUE(game::ReadExport(text, entries, fault)) << fault.Describe();
  // Equal counts show that no key of the live save was left out of the document.
  EXPECT_EQ(entries.size(), g.store.All().size());
  const auto messages = g.TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(path), std::string::npos) << messages[0];
}

TEST(SaveTransferFlow, ImportAsksFirstAndHandsOnlyACheckedDocumentOn) {
  // Fixes the language, since the button and result texts below are compared in Chinese.
  test::TestGame g([](test::TestGame& t) { t.engine.GetDevice().SetSystemLanguageOverride("zh_CN"); });
  Host host;
  host.folder = g.dir.string();
  g.fc->saveTransferHost = &host;
  g.Frames(2);
  g.Click("settingTabButton");
  g.TakeMessages();

  g.Click("importSaveButton");  // no file yet
  auto messages = g.TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(game::kImportFileName), std::string::npos) << messages[0];
  EXPECT_FALSE(g.Active("SaveImportConfirm"));

  platform::MemoryStore other;
  other.SetInt("nowStage", 12);
  // Besides being a second key, this gives the document the text "value": 2, which is edited
  // below. The 12 of nowStage does not match that search.
  other.SetInt("heroAddLevel", 2);
  std::string error;
  const std::string good = game::ExportSave(other, error);
  WriteImport(host, good);
  g.Click("importSaveButton");
  ASSERT_TRUE(g.Active("SaveImportConfirm"));
  EXPECT_EQ(g.Text("importSaveConfirmButton/saveImportConfirmBtnText"), "替换");
  g.Click("importSaveCancelButton");
  g.Frames(1);
  EXPECT_FALSE(g.Active("SaveImportConfirm"));
  EXPECT_TRUE(host.imports.empty());

  // Changed after the question was asked: checked again on confirming, and the bad key is named.
  g.Click("importSaveButton");
  std::string bad = good;
  bad.replace(bad.find("\"value\": 2"), 10, "\"value\": 9");
  // The file is swapped while the question is open, so a result kept from the first click would
  // let the wrong document through. The value 9 is out of range too, but the sum no longer fits
  // the keys, and that is what the message reports.
  WriteImport(host, bad);
  g.Click("importSaveConfirmButton");
  messages = g.TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("sha256"), std::string::npos) << messages[0];
  EXPECT_TRUE(host.imports.empty());

  // The refused attempt must not block a later one: the same steps with the good file go through.
  WriteImport(host, good);
  g.Click("importSaveButton");
  g.Click("importSaveConfirmButton");
  ASSERT_EQ(host.imports.size(), 1u);
  // The entries come from the document, not from this game's own store, and must match in key,
  // type, value and order.
  EXPECT_EQ(host.imports[0], other.All());
  g.Frames(1);
  EXPECT_FALSE(g.Active("SaveImportConfirm"));

  game::ImportFault fault{"heroAddLevel", "", "6 is outside 0 .. 5"};
  // The host above merely records imports, so the outcome is reported by hand. The Chinese message
  // names the key and leaves out the English reason.
  g.fc->ShowSaveImportResult(&fault);
  EXPECT_EQ(g.TakeMessages(), (std::vector<std::string>{"导入被拒绝：键heroAddLevel有误"}));
}

// A host that asks for the file each time, as a page with a file picker does.
struct PickingHost final : game::SaveTransferHost {
  std::string folder;
  int picks = 0;
  std::vector<std::string> answered;
  std::vector<std::vector<platform::KeyValueStore::Entry>> imports;
  std::string SaveFolder() const override { return folder; }
  void RequestImport(std::vector<platform::KeyValueStore::Entry> entries) override {
    imports.push_back(std::move(entries));
  }
  bool PickImportFile() override {
    ++picks;
    // True tells the controller that the host is asking for the file, so it shows no message about
    // where to put one.
    return true;
  }
  void ImportFileAnswered(const std::string& path) override {
    answered.push_back(path);
    // Removing the file is what makes the next tap find nothing and ask again.
    std::filesystem::remove(path);
  }
};

TEST(SaveTransferFlow, AHostWithAPickerIsAskedForTheFileAndToldWhenEachFileIsAnswered) {
  test::TestGame g;
  PickingHost host;
  host.folder = g.dir.string();
  g.fc->saveTransferHost = &host;
  g.Frames(2);
  g.Click("settingTabButton");
  g.TakeMessages();
  const std::string path = (g.dir / game::kImportFileName).string();

  g.Click("importSaveButton");
  EXPECT_EQ(host.picks, 1);
  EXPECT_TRUE(g.TakeMessages().empty()) << "the picker replaces the where-to-put-it message";
  EXPECT_FALSE(g.Active("SaveImportConfirm"));

  // The picked file arrives; the same question, and cancelling it lets the file go.
  platform::MemoryStore other;
  other.SetInt("nowStage", 12);
  std::string error;
  const std::string good = game::ExportSave(other, error);
  std::ofstream(path) << good;
  // Called directly, as a host would once the picked file is in place. With a file there the
  // question opens and no new pick is requested.
  g.fc->ClickImportSave();
  ASSERT_TRUE(g.Active("SaveImportConfirm"));
  g.Click("importSaveCancelButton");
  // Cancelling counts as an answer too; otherwise the old file would stay and be offered again at
  // the next tap.
  EXPECT_EQ(host.answered, std::vector<std::string>{path});
  g.Click("importSaveButton");
  EXPECT_EQ(host.picks, 2) << "with the file answered, the next tap asks again";

  // A damaged file is refused with the desktop's words, and answered as well.
  std::ofstream(path) << "{\"format\": \"ricochet-squad-save\"";
  // The document breaks off before its closing brace, so it cannot be parsed.
  g.fc->ClickImportSave();
  g.Click("importSaveConfirmButton");
  const auto messages = g.TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("Import failed"), std::string::npos) << messages[0];
  // The count goes from 1 to 2: a refused file is let go just like a cancelled one.
  EXPECT_EQ(host.answered.size(), 2u);
  EXPECT_TRUE(host.imports.empty());

  std::ofstream(path) << good;
  g.fc->ClickImportSave();
  g.Click("importSaveConfirmButton");
  ASSERT_EQ(host.imports.size(), 1u);
  EXPECT_EQ(host.imports[0], other.All());
  // Cancelled, refused and imported: three files, each answered once.
  EXPECT_EQ(host.answered.size(), 3u);
  // Still 2, because the later files were delivered through ClickImportSave() while already in the
  // folder.
  EXPECT_EQ(host.picks, 2);
}

}  // namespace
