#include "platform/store/data_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace platform {

namespace {

std::string HomeDir() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return ".";
}

}  // namespace

std::string DefaultDataDir() {
  std::string base;
  // The XDG rules say a relative value is invalid and must be ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    base = HomeDir() + "/.local/share";
  }
  std::string dir = base + "/ricochet-squad";
  // A folder that cannot be made is reported by whoever opens a file in it, with the reason.
  std::string ignored;
  EnsureDir(dir, ignored);
  return dir;
}

std::string DefaultSavePath() { return DefaultDataDir() + "/save.db"; }

bool EnsureDir(const std::string& path, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (path.empty()) {
    error = "No folder was given for the save.";
    return false;
  }
  fs::create_directories(path, ec);
  if (ec) {
    error = "Cannot create the folder '" + path + "': " + ec.message() + ".";
    return false;
  }
  if (!fs::is_directory(path, ec)) {
    error = "'" + path + "' is not a folder.";
    return false;
  }
  if (access(path.c_str(), W_OK | X_OK) != 0) {
    error = "Cannot write in the folder '" + path + "': " + std::strerror(errno) + ".";
    return false;
  }
  return true;
}

}  // namespace platform
