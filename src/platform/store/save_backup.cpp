// SPDX-License-Identifier: MIT
#include "platform/store/save_backup.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/store/sqlite_store.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// Makes, lists, checks and restores copies of a save. MakeBackup writes through the open store
// into a hidden file, checks and syncs it, renames it to its final name and then prunes the list
// from ListBackups. The file name is the only record of a backup's age, so the code that builds
// names and ParseBackupName must agree. NewestGoodBackup walks the same list until CheckSaveFile
// accepts one. RestoreBackup works on a save that is closed, under the game's lock, and swaps
// files by rename. No state is kept between calls.
constexpr int64_t kApplicationId = 0x52435351;  // the save's mark, as SqliteStore writes it
// SqliteStore has its own copy of both numbers; they must change together, or CheckSaveFile turns
// down every new backup.
constexpr int64_t kFormatVersion = 1;
constexpr const char* kPartSuffix = ".db.part";

std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Empty text gives false, so a name that ends in a bare "-" is not taken for one with a sequence.
bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string Stem(const std::string& savePath) { return fs::path(savePath).stem().string(); }

// "<stem>-YYYYMMDD-HHMMSS[-N].db" read back into its stamp and sequence.
bool ParseBackupName(const std::string& name, const std::string& stem, BackupFile& out) {
  const std::string prefix = stem + "-";
  // 18 is the 15 characters of the stamp plus the 3 of ".db"; the length test also keeps the fixed
  // offsets below within the name.
  if (name.size() < prefix.size() + 18 || name.compare(0, prefix.size(), prefix) != 0) return false;
  if (name.compare(name.size() - 3, 3, ".db") != 0) return false;
  std::string_view rest(name);
  // For stem "save", "save-20240102-030405-2.db" leaves "20240102-030405-2": the date is at 0, a
  // dash at 8, the time at 9 and the optional sequence from 16.
  rest = rest.substr(prefix.size(), rest.size() - prefix.size() - 3);
  if (rest.size() < 15 || rest[8] != '-' || !AllDigits(rest.substr(0, 8)) || !AllDigits(rest.substr(9, 6)))
    return false;
  out.stamp = std::string(rest.substr(0, 15));
  out.sequence = 1;
  if (rest.size() > 15) {
    // At most six digits, so atoi cannot overflow an int.
    if (rest[15] != '-' || !AllDigits(rest.substr(16)) || rest.size() > 16 + 6) return false;
    out.sequence = std::atoi(std::string(rest.substr(16)).c_str());
    // The first backup of a second carries no number, so "-0" and "-1" are never written by
    // MakeBackup.
    if (out.sequence < 2) return false;
  }
  return true;
}

// Makes a rename durable: the folder's entry is what a power cut would otherwise lose.
void SyncFolder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Failure is ignored here: the rename has already happened, and only its durability is at stake.
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

bool SyncFile(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = fsync(fd) == 0;
  close(fd);
  return ok;
}

// Takes the first column of the first row; `out` is left alone when the query fails or yields no
// row. Finalizing a null statement does nothing, so one path serves both outcomes.
bool QueryInt(sqlite3* db, const char* sql, int64_t& out) {
  sqlite3_stmt* stmt = nullptr;
  bool ok = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW;
  if (ok) out = sqlite3_column_int64(stmt, 0);
  sqlite3_finalize(stmt);
  return ok;
}

}  // namespace

std::string BackupFolder(const std::string& savePath) {
  return (fs::path(savePath).parent_path() / "backups").string();
}

// A folder that is missing or cannot be read sets `ec`, and the loop ends with what was found so
// far, possibly nothing.
std::vector<BackupFile> ListBackups(const std::string& savePath) {
  std::vector<BackupFile> found;
  const std::string stem = Stem(savePath);
  std::error_code ec;
  for (fs::directory_iterator it(BackupFolder(savePath), ec), end; !ec && it != end; it.increment(ec)) {
    BackupFile b;
    const std::string name = it->path().filename().string();
    if (!ParseBackupName(name, stem, b)) continue;
    std::error_code kindError;
    if (!it->is_regular_file(kindError)) continue;
    b.path = it->path().string();
    found.push_back(std::move(b));
  }
  // Stamps have a fixed width with the largest unit first, so text order is time order. The
  // sequence is compared as a number, which puts 10 ahead of 9.
  std::sort(found.begin(), found.end(), [](const BackupFile& a, const BackupFile& b) {
    return a.stamp != b.stamp ? a.stamp > b.stamp : a.sequence > b.sequence;
  });
  return found;
}

std::string CheckSaveFile(const std::string& path) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    std::string reason = std::string("cannot be opened (") + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)) + ")";
    // SQLite can hand back a connection even when the open fails, so it is closed on this path
    // too, after its message has been copied.
    sqlite3_close_v2(db);
    return reason;
  }
  std::string reason;
  sqlite3_stmt* stmt = nullptr;
  rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    // An intact database gives the single row "ok"; otherwise the first row describes the first
    // problem, which becomes the reason.
    const std::string first = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    if (first != "ok") reason = "integrity check: " + first;
  } else {
    reason = std::string("integrity check failed (") + sqlite3_errmsg(db) + ")";
  }
  sqlite3_finalize(stmt);
  int64_t appId = 0, version = 0, tables = 0;
  // The marks are looked at only when the integrity check found nothing, so a damage report is not
  // replaced by the vaguer reason below.
  if (reason.empty() &&
      (!QueryInt(db, "PRAGMA application_id", appId) || !QueryInt(db, "PRAGMA user_version", version) ||
       !QueryInt(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'kv'", tables) ||
       appId != kApplicationId || version != kFormatVersion || tables != 1)) {
    reason = "it is not a save of this game";
  }
  sqlite3_close_v2(db);
  return reason;
}

std::string MakeBackup(SqliteStore& store, std::string& error, std::time_t now) {
  const std::string folder = BackupFolder(store.Path());
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    error = "cannot create the backup folder " + Quote(folder) + " (" + ec.message() + ")";
    return {};
  }
  const std::string stem = Stem(store.Path());
  // A temporary file left by a run that was killed while writing one is no backup.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind("." + stem + "-", 0) == 0 && name.size() > std::strlen(kPartSuffix) &&
        name.compare(name.size() - std::strlen(kPartSuffix), std::string::npos, kPartSuffix) == 0) {
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
  }

  const std::string stamp = LocalStamp(now);
  std::string name;
  // If "save-20240102-030405.db" exists, the next try is "save-20240102-030405-2.db", so an
  // existing backup is not replaced by the rename.
  for (int sequence = 1;; ++sequence) {
    name = stem + "-" + stamp + (sequence > 1 ? "-" + std::to_string(sequence) : "") + ".db";
    std::error_code existsError;
    if (!fs::exists(fs::path(folder) / name, existsError)) break;
  }
  const std::string final = (fs::path(folder) / name).string();
  // The leading dot and the suffix keep ParseBackupName from matching an unfinished file, and let
  // the sweep above recognise it in a later run.
  const std::string part = (fs::path(folder) / ("." + name.substr(0, name.size() - 3) + kPartSuffix)).string();
  auto drop = [&part] {
    std::error_code ignored;
    fs::remove(part, ignored);
    for (const char* side : {"-journal", "-wal", "-shm"}) fs::remove(part + side, ignored);
  };
  drop();

  std::string why;
  // BackupTo refuses while a transaction is open, so this must be called between transactions.
  if (!store.BackupTo(part, why)) {
    drop();
    error = "the backup " + Quote(final) + " could not be written: " + why;
    return {};
  }
  if (std::string bad = CheckSaveFile(part); !bad.empty()) {
    drop();
    error = "the backup " + Quote(final) + " failed its check: " + bad;
    return {};
  }
  // The data is synced before the rename, so the final name does not reach the disk ahead of the
  // contents.
  if (!SyncFile(part) || std::rename(part.c_str(), final.c_str()) != 0) {
    const std::string reason = std::strerror(errno);
    drop();
    error = "the backup " + Quote(final) + " could not be put in place (" + reason + ")";
    return {};
  }
  SyncFolder(folder);

  const std::vector<BackupFile> all = ListBackups(store.Path());
  // The list is newest first, so with nine backups and kBackupsKept at 7, indexes 7 and 8 are
  // deleted.
  for (size_t i = kBackupsKept; i < all.size(); ++i) {
    std::error_code ignored;
    fs::remove(all[i].path, ignored);
  }
  return final;
}

std::string NewestGoodBackup(const std::string& savePath) {
  for (const BackupFile& b : ListBackups(savePath))
    if (CheckSaveFile(b.path).empty()) return b.path;
  return {};
}

// The backup is checked and copied beside the save before anything is renamed, so a failure up to
// that point leaves the save where it was. Then the damaged file and its journals move aside, and
// the copy takes the free name.
bool RestoreBackup(const std::string& savePath, const std::string& backup, std::string& keptAs, std::string& error,
                   std::time_t now) {
  // Renames work on the file itself, wherever a link to it points; its journal files sit beside it.
  char* resolved = realpath(savePath.c_str(), nullptr);
  if (!resolved) {
    error = "cannot find the save " + Quote(savePath) + " (" + std::strerror(errno) + ")";
    return false;
  }
  const std::string real = resolved;
  std::free(resolved);
  const std::string folder = fs::path(real).parent_path().string();

  // The same lock the game takes, so that no game opens the save while it is being swapped.
  int lockFd = open(real.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (lockFd < 0 || flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
    error = errno == EWOULDBLOCK ? "another running copy of the game is using the save " + Quote(savePath)
                                 : "cannot lock the save " + Quote(savePath) + " (" + std::strerror(errno) + ")";
    if (lockFd >= 0) close(lockFd);
    return false;
  }
  auto fail = [&](const std::string& why) {
    error = why;
    close(lockFd);
    return false;
  };

  if (std::string bad = CheckSaveFile(backup); !bad.empty()) return fail("the backup " + Quote(backup) + " " + bad);
  const std::string incoming = real + ".restoring";
  std::error_code ec;
  // A copy, so the backup itself stays in its folder. Being in the save's own folder lets the last
  // step be a plain rename; a leftover from an interrupted restore is overwritten.
  fs::copy_file(backup, incoming, fs::copy_options::overwrite_existing, ec);
  if (ec || !SyncFile(incoming)) {
    fs::remove(incoming, ec);
    return fail("cannot copy the backup " + Quote(backup) + " beside the save");
  }

  std::string kept = real + ".damaged-" + LocalStamp(now);
  // rename would silently replace an existing file, so a name already used by an earlier damaged
  // save, or by its -wal, is passed over for "-2", "-3" and so on.
  for (int n = 2; fs::exists(kept, ec) || fs::exists(kept + "-wal", ec); ++n)
    kept = real + ".damaged-" + LocalStamp(now) + "-" + std::to_string(n);
  if (std::rename(real.c_str(), kept.c_str()) != 0) {
    const std::string reason = std::strerror(errno);
    fs::remove(incoming, ec);
    return fail("cannot rename the damaged save to " + Quote(kept) + " (" + reason + ")");
  }
  // A journal left beside the new file would be played into it: they go with the damaged one.
  for (const char* side : {"-wal", "-shm", "-journal"}) {
    const std::string from = real + side;
    if (fs::exists(from, ec) && std::rename(from.c_str(), (kept + side).c_str()) != 0) {
      const std::string reason = std::strerror(errno);
      // The save's own name is vacant by now, so the incoming copy is kept and the message says
      // where both files are.
      return fail("cannot move " + Quote(from) + " aside (" + reason + "); the damaged save is now " + Quote(kept) +
                  " and the backup is in " + Quote(incoming));
    }
  }
  if (std::rename(incoming.c_str(), real.c_str()) != 0) {
    const std::string reason = std::strerror(errno);
    return fail("cannot put the backup in place (" + reason + "); the damaged save is now " + Quote(kept) +
                " and the backup is in " + Quote(incoming));
  }
  SyncFolder(folder);
  // Closing the descriptor releases the lock, so it waits until the new file is in place.
  close(lockFd);
  keptAs = kept;
  return true;
}

}  // namespace platform
