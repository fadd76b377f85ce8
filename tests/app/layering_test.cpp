// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct IncludeLine {
  std::string file;  // relative to the source folder, with '/'
  int line = 0;
  std::string text;
};

// Every #include line of the C++ sources under `tops` (folders of the source tree).
std::vector<IncludeLine> Includes(std::initializer_list<const char*> tops) {
  static const std::regex kInclude(R"re(^\s*#\s*include\b)re");
  const fs::path source(RICOCHET_SOURCE_DIR);
  std::vector<IncludeLine> out;
  for (const char* top : tops) {
    for (const auto& entry : fs::recursive_directory_iterator(source / top)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".h" && ext != ".hpp" && ext != ".cpp") continue;
      const std::string relative = fs::relative(entry.path(), source).generic_string();
      std::ifstream in(entry.path());
      std::string line;
      for (int n = 1; std::getline(in, line); ++n)
        if (std::regex_search(line, kInclude)) out.push_back({relative, n, line});
    }
  }
  return out;
}

// Each library the platform wraps may be included only by the .cpp files of its backends: the
// platform folders that hold its desktop implementation. Never by a header (the game sees those),
// never by another platform folder, the game or the app, so that a second backend can take the
// first one's place. The build cannot catch every slip: Box2D's, SQLite's, libcurl's, toml++'s,
// fontconfig's and OpenSSL's headers sit on the compiler's default path, so any file would still
// compile with them.
TEST(Layering, OnlyTheirBackendsIncludeTheLibrariesThePlatformWraps) {
  struct Library {
    const char* name;
    std::regex header;              // matched against the start of the included name
    std::set<std::string> folders;  // under src/platform/
  };
  const Library libraries[] = {
      {"SDL", std::regex("SDL"), {"audio", "device", "render", "window"}},
      {"Box2D", std::regex("box2d/"), {"scene"}},
      {"SQLite", std::regex(R"(sqlite3(ext)?\.h)"), {"store"}},
      {"libcurl", std::regex("curl/"), {"net"}},
      {"toml++", std::regex(R"(toml\+\+/)"), {"device", "window"}},
      {"fontconfig", std::regex("fontconfig/"), {"render"}},
      {"OpenSSL", std::regex("openssl/"), {"base"}},
  };
  static const std::regex kHeader(R"re(^\s*#\s*include\s*[<"]([^>"]+)[>"])re");
  static const std::regex kPlatformSource(R"(src/platform/([^/]+)/.*\.cpp)");
  std::vector<std::string> misplaced;
  std::map<std::string, int> inBackends;
  size_t scanned = 0;
  for (const IncludeLine& inc : Includes({"src", "app"})) {
    ++scanned;
    std::smatch m;
    if (!std::regex_search(inc.text, m, kHeader)) continue;
    const std::string header = m[1].str();
    // The platform folder a .cpp file sits in, if it sits in one.
    std::string folder;
    if (std::smatch f; std::regex_match(inc.file, f, kPlatformSource)) folder = f[1].str();
    for (const Library& library : libraries) {
      if (!std::regex_search(header, library.header, std::regex_constants::match_continuous)) continue;
      if (library.folders.count(folder))
        ++inBackends[library.name];
      else
        misplaced.push_back(inc.file + ":" + std::to_string(inc.line) + " " + header);
    }
  }
  EXPECT_GT(scanned, 0u) << "no sources under " << RICOCHET_SOURCE_DIR;
  EXPECT_EQ(misplaced, std::vector<std::string>{});
  // A backend that no longer includes its library means this table (or its patterns) is out of
  // date, and a pattern that matches nothing would let every slip through.
  for (const Library& library : libraries)
    EXPECT_GT(inBackends[library.name], 0) << "no backend includes " << library.name;
}

// The four feature folders talk through the hub (game/fight_control.h), not to each other. These
// sideways includes were there when the rule came; a new one fails, and one that goes away must
// leave this list too.
TEST(Layering, FeatureFoldersIncludeEachOtherOnlyWhereTheyAlreadyDid) {
  static const std::regex kFeature(R"re(^\s*#\s*include\s*"(battle|weapons|progression|rewards)/([^"]*)")re");
  const std::set<std::string> allowed = {
      "src/progression/rebirth.cpp -> battle/drop.h",
      "src/progression/rebirth.cpp -> weapons/weapon_catalogue.h",
      "src/rewards/ads_flow.cpp -> progression/offline_reward.h",
  };
  std::set<std::string> found;
  size_t scanned = 0;
  for (const IncludeLine& inc : Includes({"src/battle", "src/weapons", "src/progression", "src/rewards"})) {
    ++scanned;
    std::smatch m;
    if (!std::regex_search(inc.text, m, kFeature)) continue;
    const std::string folder = inc.file.substr(4, inc.file.find('/', 4) - 4);
    if (m[1].str() != folder) found.insert(inc.file + " -> " + m[1].str() + "/" + m[2].str());
  }
  EXPECT_GT(scanned, 0u);
  EXPECT_EQ(found, allowed);
}

// The game (every folder of src/ but the platform) is the same on every platform: it reaches the
// desktop's window, SDL drawing and music, and SQLite save only through their interfaces. The
// desktop runtime (app/) picks the backends and hands them to the game's assembly.
TEST(Layering, TheGameIncludesNoDesktopBackend) {
  static const std::regex kBackend(
      R"re(^\s*#\s*include\s*"(platform/(window/[^"]*|render/sdl_[^"]*|audio/sdl_[^"]*|store/sqlite_[^"]*)))re");
  std::vector<std::string> found;
  size_t scanned = 0;
  for (const IncludeLine& inc : Includes({"src"})) {
    if (inc.file.rfind("src/platform/", 0) == 0) continue;
    ++scanned;
    std::smatch m;
    if (std::regex_search(inc.text, m, kBackend))
      found.push_back(inc.file + ":" + std::to_string(inc.line) + " " + m[1].str());
  }
  EXPECT_GT(scanned, 0u);
  EXPECT_EQ(found, std::vector<std::string>{});
}

}  // namespace
