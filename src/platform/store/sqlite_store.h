// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/store/store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// Why a save was not opened.
enum class OpenRefusal {
  None,      // it opened
  Unusable,  // no file can be a save there: a folder, a pipe, no write permission, no space...
  Foreign,   // not this game's save: another file type, another application's database, a newer format
  Damaged,   // this game's save (or a SQLite file) whose contents fail SQLite's checks
  Held,      // another running game has it open
};

struct OpenFailure {
  OpenRefusal kind = OpenRefusal::None;
  std::string reason;  // the reason alone, without the path
};

// The save file. One process owns it at a time; every write is committed before the setter returns.
class SqliteStore final : public KeyValueStore {
 public:
  // Opens (creating if absent) the save at path. On failure returns nullptr and sets error to a
  // sentence naming the path and the reason, and `failure` (when given) to its kind and reason.
  // Whatever the refusal, the file is left exactly as it was.
  static std::unique_ptr<SqliteStore> Open(const std::string& path, std::string& error, OpenFailure* failure = nullptr);

  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  int32_t GetInt(std::string_view key, int32_t defaultValue) override;
  std::string GetString(std::string_view key, std::string_view defaultValue) override;
  void SetInt(std::string_view key, int32_t value) override;
  void SetString(std::string_view key, std::string_view value) override;
  std::vector<Entry> All() override;
  // BEGIN IMMEDIATE (at the first write inside) ... COMMIT on this connection; an inner pair joins
  // the outer one, and a transaction that wrote nothing touches the file not at all.
  void Begin() override;
  void Commit() override;
  // One transaction: the old rows go and the new ones come in together, or nothing changes.
  bool ReplaceAll(const std::vector<Entry>& entries, std::string& error) override;

  // Copies the whole save into a new database file at `path` with SQLite's online backup, from
  // this connection, so that what is copied is exactly what the game has committed. The copy is a
  // single file (no WAL beside it). The caller checks it and moves it into place.
  bool BackupTo(const std::string& path, std::string& error);

  const std::string& Path() const { return path_; }

  // Called when the save cannot be read or written any more. Going on would lose progress without
  // the player knowing, so the default prints the message and exits with status 3.
  std::function<void(const std::string& message)> onFatalError;

 private:
  struct Opening;  // the phases of Open, in sqlite_store.cpp

  SqliteStore() = default;
  void CloseDatabase();
  void Fail(const std::string& what);
  void AfterCommit();
  void OpenForWrite();
  void CheckpointLoop();

  std::string path_;
  int lockFd_ = -1;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* set_ = nullptr;
  sqlite3_stmt* all_ = nullptr;
  int transactionDepth_ = 0;      // Begin() calls not yet committed
  bool transactionOpen_ = false;  // SQLite's transaction has begun (at the first write inside)

  // Checkpointing runs on its own connection and thread so that no write waits for it.
  sqlite3* checkpointDb_ = nullptr;
  std::thread checkpointer_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::atomic<uint32_t> commitsSinceCheckpoint_{0};
  std::atomic<bool> checkpointFailed_{false};
  std::atomic<bool> restartWanted_{false};  // the log has passed its size: the writer restarts it
  std::string checkpointError_;             // guarded by mutex_
};

}  // namespace platform
