// SPDX-License-Identifier: MIT
#include "platform/store/sqlite_store.h"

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
#include <vector>

#include "platform/store/data_dir.h"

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
// Log frames (pages of 4 KiB) beyond which the writer restarts the log: 8 MiB. Under writes
// without a pause each restart stalls one write (10 to 20 ms measured here: the copy of what came
// since the last pass and its syncs); at 8 MiB that is one write in two thousand, below the 99.9th
// percentile.
constexpr int kRestartLogFrames = 2048;
constexpr int kBusyTimeoutMs = 5000;

constexpr char kSqliteHeader[16] = "SQLite format 3";  // the 16th byte is the terminating NUL
constexpr char kTableSql[] = "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";

std::string Quote(std::string_view s) { return "'" + std::string(s) + "'"; }

std::string OpenError(const std::string& path, const std::string& reason) {
  return "Cannot open the save " + Quote(path) + ": " + reason + ".";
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

bool QueryText(sqlite3* db, const char* sql, std::string& out, std::string& reason) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
  out.clear();
  bool ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
  if (rc == SQLITE_ROW && sqlite3_column_type(stmt, 0) == SQLITE_TEXT) {
    out.assign(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
               static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
  } else if (!ok) {
    reason = sqlite3_errmsg(db);
  }
  sqlite3_finalize(stmt);
  return ok;
}

// SQLite keeps a table's CREATE statement as it was typed. Letter case and spacing are not part of
// the definition (a tool may well write it in lower case on one line), everything else is.
std::string NormalisedSql(std::string_view sql) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  auto isPunct = [](char c) { return c == '(' || c == ')' || c == ','; };
  std::string out;
  bool pendingSpace = false;
  for (char c : sql) {
    if (isSpace(c)) {
      pendingSpace = !out.empty();
      continue;
    }
    if (pendingSpace && !isPunct(c) && !isPunct(out.back())) out += ' ';
    pendingSpace = false;
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

// Unreadable: the file starts as a SQLite database but SQLite finds its inside broken.
enum class SchemaState { Empty, Ours, Foreign, Unreadable };

bool IsCorruption(sqlite3* db) {
  const int code = sqlite3_errcode(db) & 0xff;
  return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

// Reads only; decides whether the open database is empty, this game's save, or something else.
SchemaState CheckSchema(sqlite3* db, std::string& reason) {
  int64_t objects = 0, appId = 0, version = 0;
  if (!QueryInt(db, "SELECT count(*) FROM sqlite_schema", objects, reason) ||
      !QueryInt(db, "PRAGMA application_id", appId, reason) || !QueryInt(db, "PRAGMA user_version", version, reason)) {
    reason = "the file cannot be read as a SQLite database (" + reason + ")";
    return IsCorruption(db) ? SchemaState::Unreadable : SchemaState::Foreign;
  }
  if (objects == 0 && appId == 0 && version == 0) return SchemaState::Empty;
  if (appId != kApplicationId) {
    reason = "the database belongs to another application (application_id " + std::to_string(appId) + ")";
    return SchemaState::Foreign;
  }
  if (version > kFormatVersion) {
    reason = "the save was written by a newer version of the game (format " + std::to_string(version) + ")";
    return SchemaState::Foreign;
  }
  if (version != kFormatVersion) {
    reason = "unknown save format " + std::to_string(version);
    return SchemaState::Foreign;
  }
  // Exactly the one table, defined exactly as the game defines it: a kv with the right column
  // names but another type, a CHECK or a default would take values the game cannot read back.
  int64_t others = 0;
  std::string definition;
  // SQLite compares names without regard to case, so a table a tool created as KV is the same one.
  if (!QueryInt(db, "SELECT count(*) FROM sqlite_schema WHERE name <> 'kv' COLLATE NOCASE", others, reason) ||
      !QueryText(db, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'kv' COLLATE NOCASE", definition,
                 reason)) {
    reason = "the save's tables cannot be read (" + reason + ")";
    return IsCorruption(db) ? SchemaState::Unreadable : SchemaState::Foreign;
  }
  if (others != 0 || NormalisedSql(definition) != NormalisedSql(kTableSql)) {
    reason = "the tables in the file are not those of this game's save";
    return SchemaState::Foreign;
  }
  return SchemaState::Ours;
}

const char* KindOfFile(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "a special file";
}

// quick_check reads every page and its structure without the slower index cross-checks; a save
// is one small table, so this costs little at start.
bool QuickCheck(sqlite3* db, std::string& reason) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &stmt, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
  std::string result;
  if (rc == SQLITE_ROW) result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  const std::string message = sqlite3_errmsg(db);
  sqlite3_finalize(stmt);
  if (rc == SQLITE_ROW && result == "ok") return true;
  reason = "the file is damaged (" + (rc == SQLITE_ROW ? result : message) + ")";
  return false;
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

// One open of a save, phase by phase, in the order they run. A phase that refuses returns false
// with `reason` set (and `kind`, when the refusal is not Unusable); Open then takes away what the
// attempt created.
struct SqliteStore::Opening {
  Opening(SqliteStore& into, const std::string& file) : store(into), path(file) {}

  SqliteStore& store;
  const std::string& path;
  OpenRefusal kind = OpenRefusal::Unusable;  // until it has opened, or a check says otherwise
  std::string reason;
  struct stat st {};
  bool exists = false;
  std::string real;  // the path with its links resolved: SQLite opens that file
  SchemaState state = SchemaState::Empty;
  // Everything this open creates, so that a refusal can take it away again and leave the folder as
  // it found it. Removing is safe only while the lock is held, so it happens before close.
  std::vector<std::string> created;

  bool Refuse(std::string why) {
    reason = std::move(why);
    return false;
  }
  bool Refuse(OpenRefusal why, std::string because) {
    kind = why;
    return Refuse(std::move(because));
  }

  bool CheckFileType();
  bool Lock();
  bool CheckAccess();
  bool CheckHeader();
  bool CheckContents();
  bool OpenForWriting();
  bool PrepareStatements();
  bool OpenCheckpointConnection();
};

// Only a regular file, or an absent one to create, can be a save: a FIFO would block the open
// below for ever, and a device or a folder would get journal files beside it.
bool SqliteStore::Opening::CheckFileType() {
  exists = stat(path.c_str(), &st) == 0;
  if (!exists) {
    if (errno != ENOENT) return Refuse(std::strerror(errno));
    struct stat link {};
    if (lstat(path.c_str(), &link) == 0) return Refuse("it is a link to a file that does not exist");
  } else if (!S_ISREG(st.st_mode)) {
    return Refuse(std::string("it is ") + KindOfFile(st.st_mode) + ", not a regular file");
  }
  return true;
}

// The lock is a flock on the save itself, so it holds for the file whatever name (a symbolic or a
// hard link) reaches it, and it leaves no file behind. SQLite locks with fcntl, which does not
// see flock locks on Linux. The descriptor stays open until SQLite has closed the file: closing
// any descriptor of it would drop SQLite's own fcntl locks.
bool SqliteStore::Opening::Lock() {
  if (exists) {
    store.lockFd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } else {
    store.lockFd_ = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  }
  if (store.lockFd_ < 0) return Refuse(std::strerror(errno));
  if (!exists) created.push_back(path);
  if (fstat(store.lockFd_, &st) != 0) return Refuse(std::strerror(errno));
  if (!S_ISREG(st.st_mode)) {
    return Refuse(std::string("it is ") + KindOfFile(st.st_mode) + ", not a regular file");
  }
  if (flock(store.lockFd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) {
      return Refuse(OpenRefusal::Held, "another running copy of the game is using it");
    }
    return Refuse(std::string("cannot lock it (") + std::strerror(errno) + ")");
  }
  // SQLite names the journal after the name it was opened by, so a second name for the same file
  // has a journal of its own: a run killed on one name leaves a journal that a later run on that
  // name plays over the newer file. Checked after the lock, so a game running on the other name is
  // reported as such.
  if (st.st_nlink > 1) {
    return Refuse("it has " + std::to_string(st.st_nlink) +
                  " names (hard links), and progress made through one of them can be lost through "
                  "another; keep one name (remove the others, which `find / -samefile` lists) or "
                  "copy the file to a save of its own, then start again");
  }
  return true;
}

// A save that cannot take writes would otherwise be found out at the first write, after SQLite
// has left a journal index beside it that later runs cannot use either.
bool SqliteStore::Opening::CheckAccess() {
  // SQLite follows symbolic links and keeps its journal files beside the real file.
  char* resolved = realpath(path.c_str(), nullptr);
  if (!resolved) return Refuse(std::strerror(errno));
  real = resolved;
  std::free(resolved);
  const std::string folder = std::filesystem::path(real).parent_path().string();

  if (access(real.c_str(), W_OK) != 0) {
    return Refuse(std::string("the file cannot be written (") + std::strerror(errno) + ")");
  }
  if (access(folder.c_str(), W_OK | X_OK) != 0) {
    return Refuse("its folder " + Quote(folder) + " cannot be written (" + std::strerror(errno) + ")");
  }
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    const std::string side = real + suffix;
    struct stat sideStat {};
    if (lstat(side.c_str(), &sideStat) != 0) {
      created.push_back(side);  // if SQLite makes it during the checks, a refusal removes it
      continue;
    }
    if (!S_ISREG(sideStat.st_mode) || access(side.c_str(), R_OK | W_OK) != 0) {
      return Refuse("its journal file " + Quote(side) + " cannot be written");
    }
  }
  return true;
}

bool SqliteStore::Opening::CheckHeader() {
  if (st.st_size > 0) {
    char header[sizeof kSqliteHeader] = {};
    ssize_t got = pread(store.lockFd_, header, sizeof header, 0);
    if (got != static_cast<ssize_t>(sizeof header) || std::memcmp(header, kSqliteHeader, sizeof header) != 0) {
      // Under the save's own name this is most likely the save overwritten (a copy or an export
      // onto it gone wrong), so it counts as damaged and its newest good backup is offered.
      return Refuse(OpenRefusal::Damaged,
                    "the file is not a SQLite database (something else was written over the save)");
    }
  }
  return true;
}

// Every question about the file is asked on a read-only connection, so that nothing is written
// before the file is known to be an intact save of this game. A damaged page deep in the file
// would otherwise be found only after the switch to WAL and the first writes.
bool SqliteStore::Opening::CheckContents() {
  sqlite3* opened = nullptr;
  int rc = sqlite3_open_v2(real.c_str(), &opened, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  // Closed on every way out, before Open takes away what was created.
  const std::unique_ptr<sqlite3, int (*)(sqlite3*)> check(opened, sqlite3_close_v2);
  if (rc != SQLITE_OK) {
    return Refuse("the file cannot be read as a SQLite database (" +
                  std::string(check ? sqlite3_errmsg(check.get()) : sqlite3_errstr(rc)) + ")");
  }
  sqlite3_db_config(check.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(check.get(), kBusyTimeoutMs);
  std::string why;
  state = CheckSchema(check.get(), why);
  if (state == SchemaState::Foreign || state == SchemaState::Unreadable) {
    return Refuse(state == SchemaState::Foreign ? OpenRefusal::Foreign : OpenRefusal::Damaged, why);
  }
  if (!QuickCheck(check.get(), why)) return Refuse(OpenRefusal::Damaged, why);
  return true;
}

bool SqliteStore::Opening::OpenForWriting() {
  int rc = sqlite3_open_v2(real.c_str(), &store.db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) return Refuse(store.db_ ? sqlite3_errmsg(store.db_) : sqlite3_errstr(rc));
  sqlite3* db = store.db_;
  sqlite3_busy_timeout(db, kBusyTimeoutMs);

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
    return Refuse("cannot switch it to WAL mode (" + std::string(sqlite3_errmsg(db)) + ")");
  }
  // From here on the file is the game's, journal files included: a later failure keeps them.
  if (exists) created.clear();
  // Checkpoints happen on the background connection, never inside a write.
  // After a burst of writes the WAL file is cut back to journal_size_limit once it restarts.
  std::string why;
  if (!Exec(db,
            "PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0;"
            "PRAGMA journal_size_limit=4194304;",
            why)) {
    return Refuse(why);
  }
  const std::string create = std::string("BEGIN IMMEDIATE;") + kTableSql + ";" +
                             "PRAGMA application_id = " + std::to_string(kApplicationId) + ";" +
                             "PRAGMA user_version = " + std::to_string(kFormatVersion) + ";" + "COMMIT;";
  if (state == SchemaState::Empty && !Exec(db, create.c_str(), why)) {
    return Refuse("cannot create the save's table (" + why + ")");
  }
  return true;
}

bool SqliteStore::Opening::PrepareStatements() {
  sqlite3* db = store.db_;
  if (sqlite3_prepare_v3(db, "SELECT value FROM kv WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &store.get_,
                         nullptr) != SQLITE_OK ||
      sqlite3_prepare_v3(db,
                         "INSERT INTO kv(key, value) VALUES(?1, ?2) "
                         "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                         -1, SQLITE_PREPARE_PERSISTENT, &store.set_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v3(db, "SELECT key, value FROM kv ORDER BY key", -1, SQLITE_PREPARE_PERSISTENT, &store.all_,
                         nullptr) != SQLITE_OK) {
    return Refuse(sqlite3_errmsg(db));
  }
  return true;
}

bool SqliteStore::Opening::OpenCheckpointConnection() {
  int rc = sqlite3_open_v2(real.c_str(), &store.checkpointDb_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    return Refuse("cannot open a second connection for checkpoints (" +
                  std::string(store.checkpointDb_ ? sqlite3_errmsg(store.checkpointDb_) : sqlite3_errstr(rc)) + ")");
  }
  sqlite3_busy_timeout(store.checkpointDb_, kBusyTimeoutMs);
  // A connection learns that the file is in WAL mode only when it first reads it; until then a
  // checkpoint on it silently does nothing.
  std::string why;
  if (!Exec(store.checkpointDb_, "SELECT count(*) FROM sqlite_schema", why)) {
    return Refuse("cannot read it on the checkpoint connection (" + why + ")");
  }
  return true;
}

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, std::string& error, OpenFailure* failure) {
  OpenFailure ignored;
  OpenFailure& failed = failure ? *failure : ignored;
  failed.kind = OpenRefusal::Unusable;
  failed.reason.clear();
  if (path.empty()) {
    error = failed.reason = "No path was given for the save.";
    return nullptr;
  }
  std::string dir = std::filesystem::path(path).parent_path().string();
  if (!dir.empty() && !EnsureDir(dir, error)) {
    failed.reason = error;
    error = "Cannot open the save " + Quote(path) + ". " + error;
    return nullptr;
  }

  std::unique_ptr<SqliteStore> store(new SqliteStore());
  store->path_ = path;
  store->onFatalError = DefaultFatalError;

  Opening opening(*store, path);
  const bool opened = opening.CheckFileType() && opening.Lock() && opening.CheckAccess() && opening.CheckHeader() &&
                      opening.CheckContents() && opening.OpenForWriting() && opening.PrepareStatements() &&
                      opening.OpenCheckpointConnection();
  if (!opened) {
    error = OpenError(path, opening.reason);
    failed.kind = opening.kind;
    failed.reason = opening.reason;
    store->CloseDatabase();
    for (const std::string& file : opening.created) unlink(file.c_str());
    return nullptr;
  }
  store->checkpointer_ = std::thread([s = store.get()] { s->CheckpointLoop(); });
  failed.kind = OpenRefusal::None;
  return store;
}

void SqliteStore::CloseDatabase() {
  // The checkpoint connection goes first so that the main one is last and folds the WAL back in.
  sqlite3_close_v2(checkpointDb_);
  checkpointDb_ = nullptr;
  sqlite3_finalize(get_);
  sqlite3_finalize(set_);
  sqlite3_finalize(all_);
  get_ = set_ = all_ = nullptr;
  sqlite3_close_v2(db_);
  db_ = nullptr;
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
  CloseDatabase();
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
      result.assign(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(get_, 0)));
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
  OpenForWrite();
  sqlite3_bind_text(set_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_int64(set_, 2, value);
  int rc = sqlite3_step(set_);
  sqlite3_reset(set_);
  if (rc != SQLITE_DONE) {
    Fail("Could not save " + Quote(key) + " = " + std::to_string(value) + ": " + sqlite3_errmsg(db_));
    return;
  }
  if (transactionDepth_ == 0) AfterCommit();
}

void SqliteStore::SetString(std::string_view key, std::string_view value) {
  OpenForWrite();
  sqlite3_bind_text(set_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_text(set_, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
  int rc = sqlite3_step(set_);
  sqlite3_reset(set_);
  if (rc != SQLITE_DONE) {
    Fail("Could not save " + Quote(key) + ": " + sqlite3_errmsg(db_));
    return;
  }
  if (transactionDepth_ == 0) AfterCommit();
}

void SqliteStore::Begin() { ++transactionDepth_; }

// The engine wraps every frame in a transaction and most frames write nothing: SQLite's
// transaction starts at the first write, so a frame without writes costs no BEGIN and COMMIT.
void SqliteStore::OpenForWrite() {
  if (transactionDepth_ == 0 || transactionOpen_) return;
  // IMMEDIATE takes the write lock now, so no write inside can fail for a lock it could not get.
  std::string reason;
  if (!Exec(db_, "BEGIN IMMEDIATE", reason)) {
    Fail("Could not start a transaction: " + reason);
    return;
  }
  transactionOpen_ = true;
}

void SqliteStore::Commit() {
  if (transactionDepth_ == 0 || --transactionDepth_ > 0) return;
  if (!transactionOpen_) return;
  transactionOpen_ = false;
  std::string reason;
  if (!Exec(db_, "COMMIT", reason)) {
    Fail("Could not commit a transaction: " + reason);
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
    // A tool may have stored what the game never writes; the listing shows it as it is, in text
    // where the entry cannot hold it, rather than cut or dropped.
    const int type = sqlite3_column_type(all_, 1);
    const int64_t wide = sqlite3_column_int64(all_, 1);
    if (type == SQLITE_INTEGER && wide >= std::numeric_limits<int32_t>::min() &&
        wide <= std::numeric_limits<int32_t>::max()) {
      entry.value = static_cast<int32_t>(wide);
    } else if (type == SQLITE_BLOB) {
      const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(all_, 1));
      const int size = sqlite3_column_bytes(all_, 1);
      static constexpr char kHex[] = "0123456789abcdef";
      std::string literal = "x'";
      for (int i = 0; i < size; ++i) {
        literal += kHex[bytes[i] >> 4];
        literal += kHex[bytes[i] & 15];
      }
      entry.value = literal + "'";
    } else {
      const unsigned char* text = sqlite3_column_text(all_, 1);
      entry.value =
          std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(all_, 1)));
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

bool SqliteStore::ReplaceAll(const std::vector<Entry>& entries, std::string& error) {
  if (transactionDepth_ > 0) {
    error = "the save is in the middle of a transaction";
    return false;
  }
  std::string reason;
  if (!Exec(db_, "BEGIN IMMEDIATE", reason)) {
    error = "cannot start the replacement (" + reason + ")";
    return false;
  }
  auto rollBack = [&](const std::string& why) {
    error = why;
    std::string ignored;
    Exec(db_, "ROLLBACK", ignored);
    return false;
  };
  if (!Exec(db_, "DELETE FROM kv", reason)) return rollBack("cannot clear the save (" + reason + ")");
  // The insert-or-update statement would let a repeated key win quietly; a plain insert refuses it.
  sqlite3_stmt* insert = nullptr;
  if (sqlite3_prepare_v2(db_, "INSERT INTO kv(key, value) VALUES(?1, ?2)", -1, &insert, nullptr) != SQLITE_OK) {
    return rollBack(sqlite3_errmsg(db_));
  }
  for (const Entry& e : entries) {
    sqlite3_bind_text(insert, 1, e.key.data(), static_cast<int>(e.key.size()), SQLITE_STATIC);
    if (const int32_t* i = std::get_if<int32_t>(&e.value)) {
      sqlite3_bind_int64(insert, 2, *i);
    } else {
      const std::string& text = std::get<std::string>(e.value);
      sqlite3_bind_text(insert, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    const int rc = sqlite3_step(insert);
    sqlite3_reset(insert);
    if (rc != SQLITE_DONE) {
      const std::string why = (sqlite3_errcode(db_) & 0xff) == SQLITE_CONSTRAINT
                                  ? "the key " + Quote(e.key) + " is given twice"
                                  : "cannot write " + Quote(e.key) + " (" + sqlite3_errmsg(db_) + ")";
      sqlite3_finalize(insert);
      return rollBack(why);
    }
  }
  sqlite3_finalize(insert);
  if (!Exec(db_, "COMMIT", reason)) return rollBack("cannot commit the replacement (" + reason + ")");
  AfterCommit();
  return true;
}

bool SqliteStore::BackupTo(const std::string& path, std::string& error) {
  // From inside a transaction the copy would hold writes that are not committed yet.
  if (transactionDepth_ > 0) {
    error = "the save is in the middle of a transaction";
    return false;
  }
  sqlite3* dest = nullptr;
  int rc =
      sqlite3_open_v2(path.c_str(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    error = "cannot create " + Quote(path) + " (" + (dest ? sqlite3_errmsg(dest) : sqlite3_errstr(rc)) + ")";
    sqlite3_close_v2(dest);
    return false;
  }
  sqlite3_backup* backup = sqlite3_backup_init(dest, "main", db_, "main");
  if (!backup) {
    error = std::string("cannot start the backup (") + sqlite3_errmsg(dest) + ")";
    sqlite3_close_v2(dest);
    return false;
  }
  // All pages in one step: the save is small, and one step copies one consistent snapshot. The
  // checkpoint connection may hold a lock for a moment.
  for (int attempt = 0;; ++attempt) {
    rc = sqlite3_backup_step(backup, -1);
    if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || attempt == 50) break;
    sqlite3_sleep(10);
  }
  sqlite3_backup_finish(backup);
  bool ok = rc == SQLITE_DONE;
  if (!ok) error = std::string("the backup stopped (") + sqlite3_errstr(rc) + ")";
  // The copied first page says WAL, as its source does; a backup is one file that a tool (or a
  // restore) can read or copy on its own.
  std::string reason;
  if (ok && !Exec(dest, "PRAGMA journal_mode=DELETE", reason)) {
    ok = false;
    error = "cannot make the backup a single file (" + reason + ")";
  }
  if (sqlite3_close_v2(dest) != SQLITE_OK && ok) {
    ok = false;
    error = "cannot close the backup";
  }
  return ok;
}

void SqliteStore::AfterCommit() {
  // Done here, between two writes, because a restart on the checkpoint connection would have to win
  // the write lock from a writer that hardly ever lets go of it. The background pass has copied
  // most of the log already, so this copies only what came since, and the restart then cuts the
  // file back to journal_size_limit.
  if (restartWanted_.exchange(false, std::memory_order_relaxed)) {
    // Without the busy handler: a lock it would wait for is tried again at the next write, where
    // the handler's sleeps (1, 2, 5, 10 ms...) would stall this one by far longer than the work.
    sqlite3_busy_timeout(db_, 0);
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // Busy: the background pass is under way; the next write tries again.
    if (rc == SQLITE_BUSY) restartWanted_.store(true, std::memory_order_relaxed);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
      Fail(std::string("Could not write the journal back into the save: ") + sqlite3_errmsg(db_));
      return;
    }
  }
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
    int logFrames = 0;
    int rc = sqlite3_wal_checkpoint_v2(checkpointDb_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, nullptr);
    // Under writes without a pause a passive checkpoint never finds the log fully copied at the
    // moment a write begins, so the log never starts over and grows without end. Past a few MB
    // the writer itself finishes the copy and restarts the log (see AfterCommit).
    if (rc == SQLITE_OK && logFrames > kRestartLogFrames) restartWanted_.store(true, std::memory_order_relaxed);
    std::string reason = rc == SQLITE_OK || rc == SQLITE_BUSY ? "" : sqlite3_errmsg(checkpointDb_);
    lock.lock();
    if (!reason.empty()) {
      checkpointError_ = "Could not write the journal back into the save: " + reason;
      checkpointFailed_ = true;
    }
  }
}

}  // namespace platform
