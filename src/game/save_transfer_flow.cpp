// SPDX-License-Identifier: MIT
// The settings tab's "Export save" and "Import save".
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "game/fight_control.h"
#include "game/save_transfer.h"
#include "platform/base/printable.h"
#include "platform/scene/binding.h"
#include "platform/scene/engine.h"
#include "platform/scene/node.h"
#include "platform/scene/node_helpers.h"
#include "platform/scene/scene.h"
#include "platform/store/store.h"
#include "screen/save_transfer_looks.h"
#include "ui/language.h"

namespace {

// Moves the save between the store and a file, with saveTransferHost supplying the folder, the
// file picker and the final import. Export runs from store to text to file within one click.
// Import is spread over several calls: a click finds the file, a dialog asks about it, and only a
// confirm reads, parses and hands over the entries. Between those calls the dialog node, looked up
// by the name below, is what remembers the path.
constexpr const char* kConfirmName = "SaveImportConfirm";

// The confirmation remembers which file it asks about.
class SaveImportConfirm final : public platform::Behaviour {
 public:
  const char* TypeName() const override { return "SaveImportConfirm"; }
  void DumpFields(nlohmann::json& out) const override { out["importPath"] = importPath; }
  std::string importPath;
};

// The texts in the player's language, also before the controller's first frame has made its table
// (an import's outcome is told by the game built from the new save).
class Texts {
 public:
  explicit Texts(const FightControl& fc) {
    // Borrows the controller's table when there is one, else owns a fresh one in the system
    // language. Either way language_ is set, so the operators need no null check. A borrowed table
    // must outlive this object, so keep Texts a local variable.
    if (fc.language) {
      language_ = fc.language;
    } else {
      owned_ = std::make_unique<Language>(fc.GetEngine().GetDevice().SystemLanguage());
      language_ = owned_.get();
    }
  }
  const Language& operator*() const { return *language_; }
  const Language* operator->() const { return language_; }

 private:
  std::unique_ptr<Language> owned_;
  const Language* language_ = nullptr;
};

}  // namespace

void FightControl::ClickExportSave() {
  Texts l(*this);
  if (!saveTransferHost) {
    ShowMsg(l->GetLanguageText("SaveTransferUnavailable"));
    return;
  }
  std::string error;
  const std::string text = game::ExportSave(Store(), error);
  const std::string path =
      (std::filesystem::path(saveTransferHost->SaveFolder()) / game::ExportFileName(DeviceNow())).string();
  // Empty text means the export failed and error already holds the reason, so the target is
  // checked only when there is text. Otherwise this assignment would wipe that reason.
  if (!text.empty()) error = game::ExportTargetProblem(path, saveTransferHost->SaveFile());
  // The order matters: the write comes last, so a refused target or a failed export stops the
  // chain before the disk is touched.
  if (text.empty() || !error.empty() || !game::WriteFileAtomically(path, text, error)) {
    std::fprintf(stderr, "ricochet: export failed: %s\n", error.c_str());
    ShowMsg(l->GetLanguageText("SaveExportFailed", error));
    return;
  }
  std::fprintf(stderr, "ricochet: save exported to %s\n", path.c_str());
  GetEngine().GetDevice().SetClipboardText(path);
  ShowMsg(l->GetLanguageText("SaveExportDone", path));
}

void FightControl::ClickImportSave() {
  Texts l(*this);
  if (!saveTransferHost) {
    ShowMsg(l->GetLanguageText("SaveTransferUnavailable"));
    return;
  }
  const std::string path = (std::filesystem::path(saveTransferHost->SaveFolder()) / game::kImportFileName).string();
  std::error_code ec;
  // The error_code form does not throw. A folder that cannot be examined counts as a missing file
  // and leads to the picker.
  if (!std::filesystem::exists(path, ec)) {
    // True ends the click without a message. On false the player is told which file name to use
    // and in which folder.
    if (saveTransferHost->PickImportFile()) return;
    ShowMsg(l->GetLanguageText("SaveImportMissing", game::kImportFileName, saveTransferHost->SaveFolder()));
    return;
  }
  ShowSaveImportConfirm(path);
}

void FightControl::ShowSaveImportConfirm(const std::string& importPath) {
  platform::Node* area = GetScene().Find("WeaponPropertyViewArea");
  // A second request while the question is open does nothing, so the open dialog keeps the path it
  // was asked about.
  if (!area || GetScene().Find(kConfirmName)) return;
  Texts l(*this);
  platform::Node& root = GetScene().CreateNode(*area, kConfirmName);
  screen::LookSaveImportConfirm(root);
  // The path lives on the node, not in the button handlers: both read it back through a lookup by
  // name and act on no path if the dialog is gone.
  root.AddBehaviour<SaveImportConfirm>().importPath = importPath;
  platform::NodeBinder b(root);
  platform::SetText(b.Find("saveImportTitleText"), l->GetLanguageText("SaveImportConfirmTitle"));
  platform::SetText(b.Find("saveImportDesText"), l->GetLanguageText("SaveImportConfirmDes", importPath));
  platform::SetText(b.Find("saveImportConfirmBtnText"), l->GetLanguageText("SaveImportConfirmBtn"));
  platform::SetText(b.Find("saveImportCancelBtnText"), l->GetLanguageText("SaveImportCancelBtn"));
  b.OnClick("importSaveConfirmButton", [this] { ClickImportSaveConfirm(); });
  b.OnClick("importSaveCancelButton", [this] {
    const platform::Node* dialog = GetScene().Find(kConfirmName);
    const SaveImportConfirm* confirm = dialog ? dialog->GetBehaviour<SaveImportConfirm>() : nullptr;
    // Copied before the close, because the behaviour goes with its node. An empty path means there
    // was no dialog to answer.
    const std::string path = confirm ? confirm->importPath : std::string();
    CloseSaveImportConfirm();
    if (saveTransferHost && !path.empty()) saveTransferHost->ImportFileAnswered(path);
  });
}

void FightControl::CloseSaveImportConfirm() {
  if (platform::Node* dialog = GetScene().Find(kConfirmName)) GetScene().Destroy(*dialog);
}

void FightControl::ClickImportSaveConfirm() {
  platform::Node* dialog = GetScene().Find(kConfirmName);
  SaveImportConfirm* confirm = dialog ? dialog->GetBehaviour<SaveImportConfirm>() : nullptr;
  if (!confirm || !saveTransferHost) return;
  // A copy, not a reference: confirm must not be used after the next line destroys its node.
  const std::string path = confirm->importPath;
  CloseSaveImportConfirm();
  // Read again: the file may have changed while the question was open.
  std::string text, error;
  game::ImportFault fault;
  std::vector<platform::KeyValueStore::Entry> entries;
  // The result is kept rather than tested at once, so the host hears that the file was answered
  // whether or not the read worked, and only after the read is over. The size limit applies here,
  // before parsing.
  const bool read = game::ReadWholeFile(path, text, error, nullptr, game::kImportMaxBytes);
  saveTransferHost->ImportFileAnswered(path);
  if (!read) {
    // Only reason is filled, so ShowSaveImportResult falls through to its general message.
    fault.reason = error;
    ShowSaveImportResult(&fault);
    return;
  }
  if (!game::ReadExport(text, entries, fault)) {
    ShowSaveImportResult(&fault);
    return;
  }
  // No success message here, as this only asks for the import. Success is told by a call to
  // ShowSaveImportResult with null.
  saveTransferHost->RequestImport(std::move(entries));
}

// Null means the import succeeded. Otherwise the most specific part of the fault picks the
// message: key, then field, then reason. A fault with both key and field set names just the key.
void FightControl::ShowSaveImportResult(const game::ImportFault* fault) {
  Texts l(*this);
  if (!fault) {
    std::fprintf(stderr, "ricochet: save imported\n");
    ShowMsg(l->GetLanguageText("SaveImportDone"));
    return;
  }
  std::fprintf(stderr, "ricochet: import refused: %s\n", fault->Describe().c_str());
  if (!fault->key.empty()) {
    ShowMsg(l->GetLanguageText("SaveImportBadKey", platform::Printable(fault->key)));
  } else if (!fault->field.empty()) {
    ShowMsg(l->GetLanguageText("SaveImportBadField", platform::Printable(fault->field)));
  } else {
    ShowMsg(l->GetLanguageText("SaveImportFailed", platform::Printable(fault->reason, 400)));
  }
}

namespace game {

// Fills the settings row's labels when it first shows, when the player's language is known. The
// labels are bound when the row is attached, so that a look without one is noticed at once.
class SaveTransferLabels final : public platform::Behaviour {
 public:
  const char* TypeName() const override { return "SaveTransferLabels"; }
  void Start() override {
    const Language l(GetEngine().GetDevice().SystemLanguage());
    platform::SetText(titleText, l.GetLanguageText("MenuSettingSaveTransfer"));
    platform::SetText(exportText, l.GetLanguageText("MenuSettingExportSave"));
    platform::SetText(importText, l.GetLanguageText("MenuSettingImportSave"));
  }

  // Null until AttachSaveTransferLabels binds them, which it does right after adding the
  // behaviour.
  platform::Node* titleText = nullptr;
  platform::Node* exportText = nullptr;
  platform::Node* importText = nullptr;
};

void AttachSaveTransferLabels(platform::Node& screenRoot) {
  platform::Node* row = platform::FindNeeded(screenRoot, "SaveTransferRow");
  if (!row) return;
  SaveTransferLabels& labels = row->AddBehaviour<SaveTransferLabels>();
  platform::BindByName(*row, labels,
                       {{"menuSettingSaveTransferText", &SaveTransferLabels::titleText},
                        {"menuSettingExportSaveText", &SaveTransferLabels::exportText},
                        {"menuSettingImportSaveText", &SaveTransferLabels::importText}});
}

}  // namespace game
