// SPDX-License-Identifier: MIT
#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace platform {

class SqliteStore;

// Rotating backups of a save, in the folder "backups" beside it. A backup of /d/save.db is
// /d/backups/save-YYYYMMDD-HHMMSS.db (local time; "-2", "-3"... when a second one is made in the
// same second), written by SQLite's online backup from the game's own connection into a hidden
// temporary name, checked with PRAGMA integrity_check, and only then renamed into place.
inline constexpr int kBackupsKept = 7;

struct BackupFile {
  std::string path;
  std::string stamp;  // "YYYYMMDD-HHMMSS"
  int sequence = 1;   // 1, then 2, 3... within the same second
};

// The folder the backups of the save at `savePath` go to.
std::string BackupFolder(const std::string& savePath);

// The backups of the save at `savePath`, newest first (unchecked).
std::vector<BackupFile> ListBackups(const std::string& savePath);

// Makes a backup of the open save and deletes all but the newest kBackupsKept. Returns its path,
// or "" with `error` set; a failed backup leaves no file of its own behind. `now` names it.
std::string MakeBackup(SqliteStore& store, std::string& error, std::time_t now = std::time(nullptr));

// "" when the closed file at `path` is an intact save of this game (PRAGMA integrity_check says
// "ok" and it carries the game's marks), else the reason.
std::string CheckSaveFile(const std::string& path);

// The newest backup of the save at `savePath` that passes CheckSaveFile, or "" when none does.
std::string NewestGoodBackup(const std::string& savePath);

// Puts a copy of the checked backup `backup` in place of the damaged save at `savePath`. The
// damaged file is renamed beside it as `<save>.damaged-YYYYMMDD-HHMMSS`, with its -wal, -shm and
// -journal under the same name, and never deleted; `keptAs` gets that name. Refused, with nothing
// moved, while another running game holds the save. False with `error` on failure.
bool RestoreBackup(const std::string& savePath, const std::string& backup, std::string& keptAs, std::string& error,
                   std::time_t now = std::time(nullptr));

// "YYYYMMDD-HHMMSS" in local time.
std::string LocalStamp(std::time_t t);

}  // namespace platform
