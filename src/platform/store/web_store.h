// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/store/store.h"

namespace platform {

// The save in the browser's localStorage: one entry per key, "ricochet-squad/KEY", holding "i:N"
// or "s:TEXT". localStorage is synchronous, so a setter returns with its write done, as on the
// desktop. A transaction is written as one journal entry, which makes it durable and all or
// nothing, and then key by key; a page closed in between finds the journal at the next start and
// completes it. A commit's keys are written between frames (ApplyJournal, which onJournal asks the
// page for), not in the frame that committed: until then every write goes into the journal too.
//
// A write the browser refuses (the quota is full) leaves the stored entry as it was: the game plays
// on with the new value in memory and `onWriteFailed` says so once per run of failures.
class WebStore final : public KeyValueStore {
 public:
  static constexpr const char* kPrefix = "ricochet-squad/";
  static constexpr const char* kJournalKey = "ricochet-squad:journal";

  // Reads every entry under the prefix (completing a journal left behind). Entries that are not
  // this game's encoding are left alone in localStorage and read as absent; `damaged` counts them.
  static std::unique_ptr<WebStore> Open();

  int32_t GetInt(std::string_view key, int32_t defaultValue) override;
  std::string GetString(std::string_view key, std::string_view defaultValue) override;
  void SetInt(std::string_view key, int32_t value) override;
  void SetString(std::string_view key, std::string_view value) override;
  std::vector<Entry> All() override;
  bool ReplaceAll(const std::vector<Entry>& entries, std::string& error) override;
  void Begin() override;
  void Commit() override;

  // Keeps `text` (an export document) as the newest of the last kKeptBackups backups, each an entry
  // "ricochet-squad-backup/NAME"; older ones go. False when the browser refused it.
  static constexpr int kKeptBackups = 7;
  static constexpr const char* kBackupPrefix = "ricochet-squad-backup/";
  bool KeepBackup(const std::string& name, const std::string& text);
  // The backups kept, name and document, newest first (read from localStorage in one pass).
  std::vector<std::pair<std::string, std::string>> Backups() const;

  // The entries Open found that are not this game's values, key -> text as stored.
  const std::map<std::string, std::string>& DamagedEntries() const { return damagedEntries_; }
  int Damaged() const { return static_cast<int>(damagedEntries_.size()); }
  // Keeps the whole save as one entry "ricochet-squad-damaged/NAME" (a JSON object of key -> text
  // as stored) and removes the damaged entries from it: the save then reads clean and none of it is
  // lost. False, with the save as it was, when the browser refused.
  static constexpr const char* kDamagedPrefix = "ricochet-squad-damaged/";
  bool SetAsideDamaged(const std::string& name, std::string& error);
  // Milliseconds spent so far writing the save (commits and plain writes, all stores of the page),
  // for timing frames.
  static double WriteMilliseconds();
  // True while the latest write was refused.
  bool WritesFailing() const { return failing_; }
  std::function<void(const std::string& message)> onWriteFailed;
  // Called when a commit left its keys in the journal: the page calls ApplyJournal soon after.
  std::function<void()> onJournal;
  // Writes the journal's keys one by one and then drops it; false while it is still needed (the
  // browser refused a write: the journal keeps everything, and the next start completes it).
  bool ApplyJournal();
  bool JournalPending() const { return journalled_; }

  using Value = std::variant<int32_t, std::string>;
  static std::string Encode(const Value& value);
  // Empty when `text` is not a value this store wrote (a foreign or damaged entry).
  static std::optional<Value> Decode(std::string_view text);

 private:
  WebStore() = default;
  const Value* Find(std::string_view key) const;
  void Put(std::string_view key, Value value);
  // Writes `sets` and removes `removes` in localStorage, through the journal when more than one
  // entry changes. Refused: nothing changed (the journal could not be written). Partial: the
  // journal is stored and the next start completes it.
  enum class Written { Done, Partial, Refused };
  // `later`: the keys are left in the journal for ApplyJournal.
  Written Write(const std::map<std::string, Value, std::less<>>& sets, const std::vector<std::string>& removes,
                bool later = false);
  void Report(bool ok);
  // True when `value` is what localStorage holds for `key`: writing it again would change nothing.
  bool Stored(std::string_view key, const Value& value) const;
  // Notes whether localStorage took `key`'s value; one it refused is written again next time even
  // when unchanged.
  void Mark(const std::string& key, bool written);

  std::map<std::string, Value, std::less<>> values_;
  std::map<std::string, Value, std::less<>> staged_;
  std::map<std::string, std::string> damagedEntries_;
  std::set<std::string, std::less<>> unsaved_;  // keys whose value in values_ localStorage may not hold
  // What the stored journal holds and the keys do not yet, while journalled_.
  std::map<std::string, Value, std::less<>> journalSets_;
  std::set<std::string, std::less<>> journalRemoves_;
  bool journalled_ = false;
  int depth_ = 0;
  bool failing_ = false;
};

}  // namespace platform
