// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "platform/store/store.h"
#include "ricochet_version.h"

namespace platform {
class Node;
}

// The export document: the whole save as JSON, to move it to another device or keep it by hand.
//
//   {"format": "ricochet-squad-save", "formatVersion": 1, "gameVersion": "1.0.0",
//    "keys": {"nowStage": {"type": "int", "value": 12}, "coinNumLong": {"type": "text", "value": "250"}},
//    "sha256": "<hex>"}
//
// "sha256" is the SHA-256 of the `keys` object written compactly: members sorted by key (byte
// order), no spaces, strings as UTF-8 with only '"', '\' and control characters escaped (docs/save-
// format.md shows how to compute it with a script). The other members are not hashed.
namespace game {

inline constexpr const char* kGameVersion = ricochet::kVersion;
inline constexpr const char* kExportFormat = "ricochet-squad-save";
inline constexpr int kExportFormatVersion = 1;
// The names the settings tab uses, in the folder of the save.
inline constexpr const char* kImportFileName = "ricochet-import.json";
std::string ExportFileName(std::time_t localTime);  // ricochet-export-YYYYMMDD-HHMMSS.json

// Limits of an import, far above anything the game writes (an export of a whole save is a few KB,
// its longest text, the stage history, about 600 bytes). A document past them is refused before it
// is hashed or checked: a deep nesting alone would overflow the stack of a recursive walk.
inline constexpr size_t kImportMaxBytes = size_t{1} << 20;
inline constexpr size_t kImportMaxTextBytes = 1024;
inline constexpr int kImportMaxDepth = 3;  // the document, its `keys`, one key's {type, value}

// "" when an export of the save at `savePath` may be written to `target`; else why not: the target
// is the save itself (same device and inode, whatever name reaches it) or one of its journal files,
// which the export would replace with JSON.
std::string ExportTargetProblem(const std::string& target, const std::string& savePath);

// The document for every key of `store`, or "" with `error` (a text that JSON cannot hold).
// `warnings` gets the keys an import of it would refuse (a tool may have written them).
std::string ExportSave(platform::KeyValueStore& store, std::string& error,
                       std::vector<std::string>* warnings = nullptr);

// What is wrong with an import: the first bad key (with `key` set) or the bad field of the
// document (with `field` set), and why, in English.
struct ImportFault {
  std::string key;
  std::string field;
  std::string reason;
  std::string Describe() const;
};

// Reads and checks a document: format, version, checksum, then every key against the save
// schema in key order. True with the entries, or false with the first fault.
bool ReadExport(const std::string& text, std::vector<platform::KeyValueStore::Entry>& entries, ImportFault& fault);

// Writes `text` to `path` through a temporary file beside it (`path`.part, made new: a file or a
// link already there is never written through), so that a reader never sees half.
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& error);
// False with `error` when the file cannot be read or holds more than `maxBytes`; `missing` tells a
// file that is not there.
bool ReadWholeFile(const std::string& path, std::string& text, std::string& error, bool* missing = nullptr,
                   size_t maxBytes = SIZE_MAX);

// Gives the settings tab's save row its labels (on the first frame, in the player's language).
void AttachSaveTransferLabels(platform::Node& screenRoot);

// What the settings tab's export and import need from whoever runs the game (the app's runtime).
class SaveTransferHost {
 public:
  virtual ~SaveTransferHost() = default;
  // The folder of the save file.
  virtual std::string SaveFolder() const = 0;
  // The save file itself, which an export must never replace ("" when the host cannot say).
  virtual std::string SaveFile() const { return {}; }
  // Replaces the save with `entries` once the current frame is over: a backup first, then one
  // transaction, then the game is built again from the new save as on a fresh start. The outcome
  // is shown with FightControl::ShowSaveImportResult on the game that is then running.
  virtual void RequestImport(std::vector<platform::KeyValueStore::Entry> entries) = 0;
  // A host whose player hands over a file for each import (a phone has no folder to put it in):
  // asked when no import file waits, it opens its own picker and returns true; it then puts the
  // picked file at the import path and taps import again itself. False: the player is told where
  // to put the file.
  virtual bool PickImportFile() { return false; }
  // The file at `path` has had its answer (it replaced the save, was refused, or the player
  // cancelled): a host that hands over one file at a time lets it go, so the next import asks anew.
  virtual void ImportFileAnswered(const std::string& path) { (void)path; }
};

}  // namespace game
