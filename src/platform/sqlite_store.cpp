#include "platform/sqlite_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>

#include "platform/data_dir.h"

// Save file format (also described for tool writers in docs/save-format.md):
//
//   PRAGMA application_id = 1380143953;   -- 0x52435351, "RCSQ": this file is a Ricochet Squad save
//   PRAGMA user_version = 1;              -- layout version of the table below
//   CREATE TABLE kv (
//     key   TEXT PRIMARY KEY NOT NULL,
//     value NOT NULL                      -- no declared type: each row keeps its own type,
//   ) WITHOUT ROWID;                      -- INTEGER for 32-bit integers, TEXT for strings
//
// The file is in WAL mode. A database with no tables and both pragmas at 0 counts as empty and is
// given the layout above; anything else that is not exactly this layout is refused untouched.

namespace platform {

namespace {

constexpr int32_t kApplicationId = 0x52435351;
constexpr int32_t kFormatVersion = 1;
// Checkpoint after this many commits, or after kCheckpointPeriod when there was any commit at all.
constexpr uint32_t kCheckpointEvery = 512;
constexpr auto kCheckpointPeriod = std::chrono::milliseconds(250);
constexpr int kBusyTimeoutMs = 5000;

constexpr char kSqliteHeader[16] = "SQLite format 3";  // the 16th byte is the terminating NUL

std::string Quote(std::string_view s) { return "'" + std::string(s) + "'"; }

std::string OpenError(const std::string& path, const std::string& reason) {
  return "Cannot open the save " + Quote(path) + ": " + reason + ".";
}

// Refuses a file that exists, is not empty and does not carry the SQLite header, before SQLite
// gets a chance to write anything to it.
bool CheckHeader(const std::string& path, std::string& reason) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return true;
    reason = std::strerror(errno);
    return false;
  }
  struct stat st {};
  bool ok = true;
  if (fstat(fd, &st) != 0) {
    reason = std::strerror(errno);
    ok = false;
  } else if (S_ISDIR(st.st_mode)) {
    reason = "it is a folder, not a file";
    ok = false;
  } else if (st.st_size > 0) {
    char header[sizeof kSqliteHeader] = {};
    ssize_t got = read(fd, header, sizeof header);
    if (got != static_cast<ssize_t>(sizeof header) ||
        std::memcmp(header, kSqliteHeader, sizeof header) != 0) {
      reason = "the file is not a SQLite database, so it is not a save of this game";
      ok = false;
    }
  }
  close(fd);
  return ok;
}

bool QueryInt(sqlite3* db, const char* sql, int64_t& out, std::string& reason) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
  bool ok = rc == SQLITE_ROW;
  if (ok) {
    out = sqlite3_column_int64(stmt, 0);
  } else {
    reason = sqlite3_errmsg(db);
  }
  sqlite3_finalize(stmt);
  return ok;
}

enum class SchemaState { Empty, Ours, Foreign };

// Reads only; decides whether the open database is empty, this game's save, or something else.
SchemaState CheckSchema(sqlite3* db, std::string& reason) {
  int64_t objects = 0, appId = 0, version = 0;
  if (!QueryInt(db, "SELECT count(*) FROM sqlite_schema", objects, reason) ||
      !QueryInt(db, "PRAGMA application_id", appId, reason) ||
      !QueryInt(db, "PRAGMA user_version", version, reason)) {
    reason = "the file cannot be read as a SQLite database (" + reason + ")";
    return SchemaState::Foreign;
  }
  if (objects == 0 && appId == 0 && version == 0) return SchemaState::Empty;
  if (appId != kApplicationId) {
    reason = "the database belongs to another application (application_id " +
             std::to_string(appId) + ")";
    return SchemaState::Foreign;
  }
  if (version > kFormatVersion) {
    reason = "the save was written by a newer version of the game (format " +
             std::to_string(version) + ")";
    return SchemaState::Foreign;
  }
  if (version != kFormatVersion) {
    reason = "unknown save format " + std::to_string(version);
    return SchemaState::Foreign;
  }
  // Exactly the one table with the two columns, key being the primary key.
  int64_t others = 0, columns = 0;
  if (!QueryInt(db, "SELECT count(*) FROM sqlite_schema WHERE name <> 'kv'", others, reason) ||
      !QueryInt(db,
                "SELECT count(*) FROM pragma_table_info('kv') WHERE "
                "(name = 'key' AND pk = 1) OR (name = 'value' AND pk = 0)",
                columns, reason)) {
    reason = "the save's tables cannot be read (" + reason + ")";
    return SchemaState::Foreign;
  }
  int64_t allColumns = 0;
  QueryInt(db, "SELECT count(*) FROM pragma_table_info('kv')", allColumns, reason);
  if (others != 0 || columns != 2 || allColumns != 2) {
    reason = "the tables in the file are not those of this game's save";
    return SchemaState::Foreign;
  }
  return SchemaState::Ours;
}

bool Exec(sqlite3* db, const char* sql, std::string& reason) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  reason = message ? message : sqlite3_errmsg(db);
  sqlite3_free(message);
  return false;
}

void DefaultFatalError(const std::string& message) {
  std::fprintf(stderr, "ricochet: %s\n", message.c_str());
  std::fflush(stderr);
  std::exit(3);
}

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, std::string& error) {
  if (path.empty()) {
    error = "No path was given for the save.";
    return nullptr;
  }
  std::string dir = std::filesystem::path(path).parent_path().string();
  if (!dir.empty() && !EnsureDir(dir, error)) {
    error = "Cannot open the save " + Quote(path) + ". " + error;
    return nullptr;
  }

  std::unique_ptr<SqliteStore> store(new SqliteStore());
  store->path_ = path;
  store->onFatalError = DefaultFatalError;

  // An advisory lock beside the save rather than SQLite's exclusive locking mode, which would also
  // shut out our own checkpoint connection.
  std::string lockPath = path + ".lock";
  store->lockFd_ = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (store->lockFd_ < 0) {
    error = OpenError(path, "cannot create the lock file " + Quote(lockPath) + " (" +
                                std::strerror(errno) + ")");
    return nullptr;
  }
  if (flock(store->lockFd_, LOCK_EX | LOCK_NB) != 0) {
    error = errno == EWOULDBLOCK
                ? OpenError(path, "another running copy of the game is using it")
                : OpenError(path, std::string("cannot lock it (") + std::strerror(errno) + ")");
    return nullptr;
  }

  std::string reason;
  if (!CheckHeader(path, reason)) {
    error = OpenError(path, reason);
    return nullptr;
  }

  int rc = sqlite3_open_v2(path.c_str(), &store->db_,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    error = OpenError(path, store->db_ ? sqlite3_errmsg(store->db_) : sqlite3_errstr(rc));
    return nullptr;
  }
  sqlite3* db = store->db_;
  // Closing the last connection checkpoints a leftover WAL into the file; a foreign database must
  // not be changed even that way, so this stays off until the file is known to be ours.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);

  SchemaState state = CheckSchema(db, reason);
  if (state == SchemaState::Foreign) {
    error = OpenError(path, reason);
    return nullptr;
  }
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

  // In WAL mode synchronous=NORMAL keeps every commit once write() has returned: a killed process
  // loses nothing, only a power cut can drop the last commits, and the file stays consistent.
  sqlite3_stmt* mode = nullptr;
  std::string journal;
  if (sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &mode, nullptr) == SQLITE_OK &&
      sqlite3_step(mode) == SQLITE_ROW) {
    journal = reinterpret_cast<const char*>(sqlite3_column_text(mode, 0));
  }
  sqlite3_finalize(mode);
  if (journal != "wal") {
    error = OpenError(path, "cannot switch it to WAL mode (" + std::string(sqlite3_errmsg(db)) + ")");
    return nullptr;
  }
  // Checkpoints happen on the background connection, never inside a write.
  // After a burst of writes the WAL file is cut back to journal_size_limit once it restarts.
  if (!Exec(db,
            "PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0;"
            "PRAGMA journal_size_limit=4194304;",
            reason)) {
    error = OpenError(path, reason);
    return nullptr;
  }
  if (state == SchemaState::Empty &&
      !Exec(db,
            "BEGIN IMMEDIATE;"
            "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
            "PRAGMA application_id = 1380143953;"
            "PRAGMA user_version = 1;"
            "COMMIT;",
            reason)) {
    error = OpenError(path, "cannot create the save's table (" + reason + ")");
    return nullptr;
  }

  if (sqlite3_prepare_v3(db, "SELECT value FROM kv WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT,
                         &store->get_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v3(db,
                         "INSERT INTO kv(key, value) VALUES(?1, ?2) "
                         "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                         -1, SQLITE_PREPARE_PERSISTENT, &store->set_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v3(db, "SELECT key, value FROM kv ORDER BY key", -1,
                         SQLITE_PREPARE_PERSISTENT, &store->all_, nullptr) != SQLITE_OK) {
    error = OpenError(path, sqlite3_errmsg(db));
    return nullptr;
  }

  rc = sqlite3_open_v2(path.c_str(), &store->checkpointDb_,
                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    error = OpenError(path, "cannot open a second connection for checkpoints (" +
                                std::string(store->checkpointDb_ ? sqlite3_errmsg(store->checkpointDb_)
                                                                 : sqlite3_errstr(rc)) +
                                ")");
    return nullptr;
  }
  sqlite3_busy_timeout(store->checkpointDb_, kBusyTimeoutMs);
  // A connection learns that the file is in WAL mode only when it first reads it; until then a
  // checkpoint on it silently does nothing.
  if (!Exec(store->checkpointDb_, "SELECT count(*) FROM sqlite_schema", reason)) {
    error = OpenError(path, "cannot read it on the checkpoint connection (" + reason + ")");
    return nullptr;
  }
  store->checkpointer_ = std::thread([s = store.get()] { s->CheckpointLoop(); });
  return store;
}

SqliteStore::~SqliteStore() {
  if (checkpointer_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    checkpointer_.join();
  }
  // The checkpoint connection goes first so that the main one is last and folds the WAL back in.
  sqlite3_close_v2(checkpointDb_);
  sqlite3_finalize(get_);
  sqlite3_finalize(set_);
  sqlite3_finalize(all_);
  sqlite3_close_v2(db_);
  if (lockFd_ >= 0) close(lockFd_);
}

void SqliteStore::Fail(const std::string& what) {
  std::string message = what + " (save " + Quote(path_) + ")";
  if (onFatalError) {
    onFatalError(message);
  } else {
    DefaultFatalError(message);
  }
}

int32_t SqliteStore::GetInt(std::string_view key, int32_t defaultValue) {
  sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  int32_t result = defaultValue;
  int rc = sqlite3_step(get_);
  if (rc == SQLITE_ROW) {
    if (sqlite3_column_type(get_, 0) == SQLITE_INTEGER) {
      int64_t v = sqlite3_column_int64(get_, 0);
      // A tool may have seeded a wider integer; that is not a value this game wrote.
      if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
        result = static_cast<int32_t>(v);
      }
    }
  } else if (rc != SQLITE_DONE) {
    std::string message = "Could not read " + Quote(key) + ": " + sqlite3_errmsg(db_);
    sqlite3_reset(get_);
    Fail(message);
    return defaultValue;
  }
  sqlite3_reset(get_);
  return result;
}

std::string SqliteStore::GetString(std::string_view key, std::string_view defaultValue) {
  sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  std::string result(defaultValue);
  int rc = sqlite3_step(get_);
  if (rc == SQLITE_ROW) {
    if (sqlite3_column_type(get_, 0) == SQLITE_TEXT) {
      const unsigned char* text = sqlite3_column_text(get_, 0);
      result.assign(reinterpret_cast<const char*>(text),
                    static_cast<size_t>(sqlite3_column_bytes(get_, 0)));
    }
  } else if (rc != SQLITE_DONE) {
    std::string message = "Could not read " + Quote(key) + ": " + sqlite3_errmsg(db_);
    sqlite3_reset(get_);
    Fail(message);
    return std::string(defaultValue);
  }
  sqlite3_reset(get_);
  return result;
}

void SqliteStore::SetInt(std::string_view key, int32_t value) {
  sqlite3_bind_text(set_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_int64(set_, 2, value);
  int rc = sqlite3_step(set_);
  sqlite3_reset(set_);
  if (rc != SQLITE_DONE) {
    Fail("Could not save " + Quote(key) + " = " + std::to_string(value) + ": " +
         sqlite3_errmsg(db_));
    return;
  }
  AfterCommit();
}

void SqliteStore::SetString(std::string_view key, std::string_view value) {
  sqlite3_bind_text(set_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_text(set_, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
  int rc = sqlite3_step(set_);
  sqlite3_reset(set_);
  if (rc != SQLITE_DONE) {
    Fail("Could not save " + Quote(key) + ": " + sqlite3_errmsg(db_));
    return;
  }
  AfterCommit();
}

std::vector<KeyValueStore::Entry> SqliteStore::All() {
  std::vector<Entry> out;
  int rc;
  while ((rc = sqlite3_step(all_)) == SQLITE_ROW) {
    Entry entry;
    entry.key.assign(reinterpret_cast<const char*>(sqlite3_column_text(all_, 0)),
                     static_cast<size_t>(sqlite3_column_bytes(all_, 0)));
    if (sqlite3_column_type(all_, 1) == SQLITE_INTEGER) {
      entry.value = static_cast<int32_t>(sqlite3_column_int64(all_, 1));
    } else {
      const unsigned char* text = sqlite3_column_text(all_, 1);
      entry.value = std::string(reinterpret_cast<const char*>(text),
                                static_cast<size_t>(sqlite3_column_bytes(all_, 1)));
    }
    out.push_back(std::move(entry));
  }
  if (rc != SQLITE_DONE) {
    std::string message = std::string("Could not list the save: ") + sqlite3_errmsg(db_);
    sqlite3_reset(all_);
    Fail(message);
    return out;
  }
  sqlite3_reset(all_);
  return out;
}

void SqliteStore::AfterCommit() {
  if (commitsSinceCheckpoint_.fetch_add(1, std::memory_order_relaxed) + 1 == kCheckpointEvery) {
    { std::lock_guard<std::mutex> lock(mutex_); }
    wake_.notify_one();
  }
  // A failed checkpoint loses nothing yet (the WAL still has it) but the disk is in trouble.
  if (checkpointFailed_.load(std::memory_order_relaxed)) {
    std::string message;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      message = checkpointError_;
      checkpointFailed_ = false;
    }
    Fail(message);
  }
}

void SqliteStore::CheckpointLoop() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    wake_.wait_for(lock, kCheckpointPeriod, [this] {
      return stopping_ || commitsSinceCheckpoint_.load(std::memory_order_relaxed) >= kCheckpointEvery;
    });
    if (stopping_) break;
    if (commitsSinceCheckpoint_.exchange(0, std::memory_order_relaxed) == 0) continue;
    lock.unlock();
    int rc = sqlite3_wal_checkpoint_v2(checkpointDb_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                       nullptr);
    std::string reason = rc == SQLITE_OK || rc == SQLITE_BUSY ? "" : sqlite3_errmsg(checkpointDb_);
    lock.lock();
    if (!reason.empty()) {
      checkpointError_ = "Could not write the journal back into the save: " + reason;
      checkpointFailed_ = true;
    }
  }
}

}  // namespace platform
