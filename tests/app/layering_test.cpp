#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Only src/platform's own sources may include the libraries it wraps. The build cannot catch every
// slip: Box2D's, SQLite's, libcurl's, toml++'s and fontconfig's headers sit on the compiler's default
// path, so a game file (or a platform header it includes) would still compile with them.
TEST(Layering, OnlyPlatformSourcesIncludeTheLibrariesItWraps) {
  static const std::regex kInclude(
      R"re(^\s*#\s*include\s*[<"])re"
      R"re((SDL[^>"]*|box2d/[^>"]*|sqlite3\.h|curl/[^>"]*|toml\+\+/[^>"]*|fontconfig/[^>"]*))re");
  const fs::path source(RICOCHET_SOURCE_DIR);
  std::vector<std::string> found;
  size_t scanned = 0;
  for (const char* top : {"src", "app"}) {
    for (const auto& entry : fs::recursive_directory_iterator(source / top)) {
      const fs::path& p = entry.path();
      const std::string ext = p.extension().string();
      if (ext != ".h" && ext != ".hpp" && ext != ".cpp") continue;
      const std::string relative = fs::relative(p, source).generic_string();
      // A platform .cpp is where they belong; a platform header is seen by the game too.
      if (relative.rfind("src/platform/", 0) == 0 && ext == ".cpp") continue;
      ++scanned;
      std::ifstream in(p);
      std::string line;
      for (int n = 1; std::getline(in, line); ++n) {
        std::smatch m;
        if (std::regex_search(line, m, kInclude))
          found.push_back(relative + ":" + std::to_string(n) + " " + m[1].str());
      }
    }
  }
  EXPECT_GT(scanned, 0u) << "no sources under " << source;
  EXPECT_EQ(found, std::vector<std::string>{});
}

}  // namespace
