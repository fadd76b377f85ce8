// SPDX-License-Identifier: MIT
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/run_modes.h"
#include "app/runtime.h"
#include "app/save_question.h"
#include "game/save_transfer.h"
#include "platform/store/data_dir.h"
#include "platform/device/device.h"
#include "platform/window/error_dialog.h"
#include "platform/store/save_backup.h"
#include "platform/store/sqlite_store.h"
#include "ui/language.h"

namespace app {

namespace {

// Exports and imports a save from the command line, and opens the save for a game run, offering a
// backup when it is damaged. RunExport and RunImport open a SqliteStore of their own, without a
// Runtime, and return 0 when done or 1 after a message on stderr. Both do their checks before they
// write, so a refusal leaves the save as it was. OpenOrRestore goes through a Runtime instead:
// open, get consent by question or flag, restore, open again.
std::string SavePathOf(const Options& options) {
  return options.savePath.empty() ? platform::DefaultSavePath() : options.savePath;
}

// The game's own refusal, plus what to do about a damaged save.
void ReportOpenFailure(const std::string& error, const platform::OpenFailure& failure) {
  std::fprintf(stderr, "ricochet: %s\n", error.c_str());
  // Only this kind gets the hint, since OpenOrRestore looks for a backup for no other refusal.
  if (failure.kind == platform::OpenRefusal::Damaged)
    std::fprintf(stderr, "ricochet: start the game on it to be offered its newest good backup\n");
}

}  // namespace

// Goes from the cheapest check to the write: the save exists, the target is allowed, the store
// opens, the text is built. The target is written last, from a complete text, so an earlier
// failure writes nothing there.
int RunExport(const Options& options) {
  const std::string save = SavePathOf(options);
  // With an error code exists() does not throw; a path that cannot be examined counts as no save.
  std::error_code ec;
  // Exporting must not make a save where there was none.
  if (!std::filesystem::exists(save, ec)) {
    std::fprintf(stderr, "ricochet: there is no save at '%s' to export\n", save.c_str());
    return 1;
  }
  // Before the save is even opened: written over, it would be lost.
  if (const std::string why = game::ExportTargetProblem(options.exportPath, save); !why.empty()) {
    std::fprintf(stderr, "ricochet: the export is refused, the save is untouched: %s\n", why.c_str());
    return 1;
  }
  std::string error;
  platform::OpenFailure failure;
  auto store = platform::SqliteStore::Open(save, error, &failure);
  if (!store) {
    ReportOpenFailure(error, failure);
    return 1;
  }
  // Warnings do not stop the export: the file is still written and the result is 0, though an
  // import would refuse it.
  std::vector<std::string> warnings;
  const std::string text = game::ExportSave(*store, error, &warnings);
  // An empty text is how ExportSave reports failure, with the reason in `error`.
  if (text.empty()) {
    std::fprintf(stderr, "ricochet: cannot export '%s': %s\n", save.c_str(), error.c_str());
    return 1;
  }
  for (const std::string& w : warnings)
    std::fprintf(stderr, "ricochet: warning: %s (an import of this file will refuse it)\n", w.c_str());
  if (!game::WriteFileAtomically(options.exportPath, text, error)) {
    std::fprintf(stderr, "ricochet: %s\n", error.c_str());
    return 1;
  }
  std::fprintf(stderr, "ricochet: exported %zu keys of '%s' to '%s'\n", store->All().size(), save.c_str(),
               options.exportPath.c_str());
  return 0;
}

// The file is read and parsed in full before the store is opened, so a bad file is refused without
// touching the save. Unlike RunExport it does not ask for an existing save.
int RunImport(const Options& options) {
  const std::string save = SavePathOf(options);
  std::string text, error;
  if (!game::ReadWholeFile(options.importPath, text, error, nullptr, game::kImportMaxBytes)) {
    std::fprintf(stderr, "ricochet: %s\n", error.c_str());
    return 1;
  }
  std::vector<platform::KeyValueStore::Entry> entries;
  game::ImportFault fault;
  if (!game::ReadExport(text, entries, fault)) {
    std::fprintf(stderr, "ricochet: '%s' is refused, the save is untouched: %s\n", options.importPath.c_str(),
                 fault.Describe().c_str());
    return 1;
  }
  platform::OpenFailure failure;
  auto store = platform::SqliteStore::Open(save, error, &failure);
  if (!store) {
    ReportOpenFailure(error, failure);
    return 1;
  }
  std::string backup;
  // An empty store has nothing to lose and gets no backup; `backup` then stays empty, which is no
  // failure here. With any entry present, a failed backup ends the import before ReplaceAll.
  if (!store->All().empty()) {
    backup = platform::MakeBackup(*store, error);
    if (backup.empty()) {
      std::fprintf(stderr, "ricochet: no backup could be made, so the save is untouched: %s\n", error.c_str());
      return 1;
    }
  }
  if (!store->ReplaceAll(entries, error)) {
    std::fprintf(stderr, "ricochet: cannot replace the save '%s', it is untouched: %s\n", save.c_str(), error.c_str());
    return 1;
  }
  // Without a backup the last two strings are both empty, so the line ends after the save's path.
  std::fprintf(stderr, "ricochet: imported %zu keys into '%s'%s%s\n", entries.size(), save.c_str(),
               backup.empty() ? "" : "; the save as it was is in ", backup.c_str());
  return 0;
}

// True means `rt` has its save open. `status` is the exit code to use with false; it is set to 1
// before the first attempt and not changed after.
bool OpenOrRestore(Runtime& rt, bool windowed, int& status) {
  std::string error;
  status = 1;
  if (rt.Open(error)) return true;
  const platform::OpenFailure failure = rt.OpenFailed();
  if (failure.kind != platform::OpenRefusal::Damaged) {
    // Foreign, held or unusable: nothing the game can do about it, and the file stays as it is.
    if (windowed)
      platform::ShowErrorDialog("Ricochet Squad", error);
    else
      std::fprintf(stderr, "ricochet: %s\n", error.c_str());
    return false;
  }

  const std::string save = rt.SavePath();
  const std::string backup = platform::NewestGoodBackup(save);
  // The question comes before the game (and its text table) exists; it follows the same language.
  platform::Device device;
  // With no language option the device's own language decides.
  if (!rt.GetOptions().lang.empty()) device.SetSystemLanguageOverride(rt.GetOptions().lang);
  const Language text(device.SystemLanguage());
  // With no good backup every path returns false; the player is only told what happened and where
  // backups are kept.
  if (backup.empty()) {
    const std::string message =
        text.GetLanguageText("SaveDamagedNoBackup", save, failure.reason, platform::BackupFolder(save));
    if (windowed) {
      std::fprintf(stderr, "ricochet: %s\n", message.c_str());
      // The answer does not matter, as this question has only Quit; a negative result means no
      // window opened, so the message goes to a system box instead.
      if (AskSaveQuestionInWindow(DamagedSaveQuestion(text, save, failure.reason, "")) < 0)
        platform::ShowErrorDialog(text.GetLanguageText("SaveDamagedTitle"), message);
    } else {
      std::fprintf(stderr, "ricochet: %s\nricochet: there is no good backup of it in '%s'; the file is left as it is\n",
                   error.c_str(), platform::BackupFolder(save).c_str());
    }
    return false;
  }
  if (windowed) {
    std::fprintf(stderr, "ricochet: %s\n", error.c_str());
    // Asked on a screen of the game's own, in its fonts; the system's box only when no window opens.
    int chosen = AskSaveQuestionInWindow(DamagedSaveQuestion(text, save, failure.reason, backup));
    // The labels' order matters: Restore first and Quit second give the same 0 and 1 as the
    // window's question, so the test below serves both.
    if (chosen < 0)
      chosen = platform::AskChoiceDialog(
          text.GetLanguageText("SaveDamagedTitle"),
          text.GetLanguageText("SaveDamagedDes", save, failure.reason, backup),
          {text.GetLanguageText("SaveDamagedRestore"), text.GetLanguageText("SaveDamagedQuit")});
    // Anything but 0 leaves the damaged file in place. 1 is the player's no and needs no further
    // word; a negative value means no choice was obtained, so stderr names the backup and the
    // command that restores it.
    if (chosen != 0) {
      if (chosen < 0)
        std::fprintf(stderr,
                     "ricochet: the newest good backup is '%s'; run with --headless --restore-latest-backup to "
                     "put it in place\n",
                     backup.c_str());
      return false;
    }
  } else if (!rt.GetOptions().restoreLatestBackup) {
    // Headless there is nobody to ask, so the flag stands for consent, and without it nothing is
    // changed.
    std::fprintf(stderr,
                 "ricochet: %s\n"
                 "ricochet: the newest good backup is '%s'\n"
                 "ricochet: run again with --restore-latest-backup to put it in place of the damaged save (which is "
                 "kept, renamed beside it)\n",
                 error.c_str(), backup.c_str());
    return false;
  }

  std::string keptAs;
  if (!platform::RestoreBackup(save, backup, keptAs, error)) {
    if (windowed)
      platform::ShowErrorDialog("Ricochet Squad", "The backup could not be restored: " + error);
    else
      std::fprintf(stderr, "ricochet: the backup could not be restored: %s\n", error.c_str());
    return false;
  }
  std::fprintf(stderr, "ricochet: the damaged save is kept as '%s'; the backup '%s' is in its place\n", keptAs.c_str(),
               backup.c_str());
  // The second Open is the last: if it fails too, the reason is reported and no other backup is
  // tried, so this cannot loop.
  if (!rt.Open(error)) {
    if (windowed)
      platform::ShowErrorDialog("Ricochet Squad", error);
    else
      std::fprintf(stderr, "ricochet: %s\n", error.c_str());
    return false;
  }
  return true;
}

}  // namespace app
