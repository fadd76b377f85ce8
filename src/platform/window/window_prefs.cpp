// SPDX-License-Identifier: MIT
#include "platform/window/window_prefs.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <toml++/toml.h>

namespace platform {

// Keeps the fullscreen setting in a small TOML file. Loading falls back to the defaults: silently
// when the file does not exist, with a warning when it cannot be parsed or the value is not a
// boolean. Saving writes a temporary file first and renames it over the old one.
WindowPrefs LoadWindowPrefs(const std::string& path, std::string& warning) {
  WindowPrefs prefs;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return prefs;
  try {
    const toml::table root = toml::parse_file(path);
    if (const toml::node* node = root.get("fullscreen")) {
      if (const toml::value<bool>* value = node->as_boolean())
        prefs.fullscreen = value->get();
      else
        warning = path + ": fullscreen is not true or false";
    }
  } catch (const toml::parse_error& e) {
    warning = path + ": " + std::string(e.description());
  }
  return prefs;
}

bool SaveWindowPrefs(const std::string& path, const WindowPrefs& prefs, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path folder = fs::path(path).parent_path();
  if (!folder.empty()) fs::create_directories(folder, ec);
  // Still clear for a bare file name, which has no folder to make.
  if (ec) {
    error = "cannot make " + folder.string() + ": " + ec.message();
    return false;
  }
  const std::string temporary = path + ".new";
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << "# The desktop window as the player left it (written by the game).\n"
        << "fullscreen = " << (prefs.fullscreen ? "true" : "false") << "\n";
    // A failed open ends here too: the stream is already in a failed state.
    if (!out.flush()) {
      error = "cannot write " + temporary;
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    // The message is built before the remove below, which could change errno.
    error = "cannot replace " + path + ": " + std::strerror(errno);
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace platform
