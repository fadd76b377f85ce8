// SPDX-License-Identifier: MIT
#include "platform/store/data_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>

namespace platform {

namespace {

std::string HomeDir() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return ".";
}

// An XDG base folder: the variable when it is absolute (a relative value is invalid and must be
// ignored), else the default under the home folder.
std::string XdgBase(const char* variable, const char* homeDefault) {
  if (const char* xdg = std::getenv(variable); xdg && xdg[0] == '/') return xdg;
  return HomeDir() + "/" + homeDefault;
}

}  // namespace

std::string DefaultDataDir() {
  std::string dir = XdgBase("XDG_DATA_HOME", ".local/share") + "/ricochet-squad";
  // A folder that cannot be made is reported by whoever opens a file in it, with the reason.
  std::string ignored;
  EnsureDir(dir, ignored);
  return dir;
}

std::string DefaultSavePath() { return DefaultDataDir() + "/save.db"; }

std::string StateDir() { return XdgBase("XDG_STATE_HOME", ".local/state") + "/ricochet-squad"; }

std::string ConfigDir() { return XdgBase("XDG_CONFIG_HOME", ".config") + "/ricochet-squad"; }

std::string DefaultSettingsFile() {
  const std::string path = ConfigDir() + "/settings.toml";
  std::error_code ec;
  return std::filesystem::exists(path, ec) ? path : std::string();
}

std::string ParseUserDirsPictures(const std::string& text, const std::string& home) {
  std::string found;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
    if (line.compare(start, kKey.size(), kKey) != 0) continue;
    std::string value = line.substr(start + kKey.size());
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r')) value.pop_back();
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
    value = value.substr(1, value.size() - 2);
    // The file's format: "$HOME/Pictures" or an absolute path, nothing else.
    if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/'))
      value = home + value.substr(5);
    else if (value.empty() || value[0] != '/')
      continue;
    found = value;  // the last line wins, as when the shell reads it
  }
  return found;
}

std::string PicturesDir() {
  namespace fs = std::filesystem;
  const std::string home = HomeDir();
  std::string dir;
  if (const char* env = std::getenv("XDG_PICTURES_DIR"); env && env[0] == '/') {
    dir = env;
  } else {
    std::ifstream file(XdgBase("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs");
    std::ostringstream text;
    text << file.rdbuf();
    dir = ParseUserDirsPictures(text.str(), home);
  }
  std::error_code ec;
  // A pictures folder set to the home folder means the user has none.
  const bool isHome = !dir.empty() && fs::weakly_canonical(dir, ec) == fs::weakly_canonical(home, ec);
  std::string ignored;
  if (dir.empty() || isHome || !EnsureDir(dir, ignored)) return DefaultDataDir();
  return dir;
}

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
