// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/render/picture.h"

namespace {

namespace fs = std::filesystem;
using platform::PictureLibrary;
using platform::PixelCanvas;

// Pictures painted in the background come from the cache file written by an earlier start of the
// same build; another build, or a damaged file, paints them again (and the same).
TEST(PictureCache, ASecondStartReadsWhatTheFirstPaintedUnlessTheBuildOrFileChanged) {
  const fs::path dir = fs::temp_directory_path() / ("ricochet-picture-cache-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  auto& lib = PictureLibrary::Instance();
  static std::atomic<int> painted{0};
  for (int i = 0; i < 6; ++i)
    lib.Register("cache_test_" + std::to_string(i), 8 + i, 5, [i](PixelCanvas& c) {
      ++painted;
      c.FillCircle({4, 2.5f}, 2.0f + i * 0.3f, {static_cast<uint8_t>(40 * i), 200, 90, 255});
    });
  auto pixelsOf = [&] {
    std::vector<std::vector<uint32_t>> all;
    for (int i = 0; i < 6; ++i) all.push_back(lib.Get("cache_test_" + std::to_string(i))->Pixels());
    return all;
  };
  auto start = [&](const std::string& key) {
    lib.Forget();
    painted = 0;
    lib.UseDiskCache((dir / "art.bin").string(), key);
    lib.PaintInBackground(2);
    lib.FinishBackground();
  };

  start("build 1");
  EXPECT_EQ(painted, 6);
  ASSERT_TRUE(fs::exists(dir / "art.bin"));
  const auto first = pixelsOf();
  EXPECT_NE(first[3], std::vector<uint32_t>(first[3].size(), 0));

  start("build 1");
  EXPECT_EQ(painted, 0) << "the same build painted again";
  EXPECT_EQ(pixelsOf(), first);

  start("build 2");
  EXPECT_EQ(painted, 6) << "another build used the old pictures";
  EXPECT_EQ(pixelsOf(), first);

  // Cut short: what is in it may be used, the rest is painted, and the file is whole again after.
  fs::resize_file(dir / "art.bin", fs::file_size(dir / "art.bin") / 2);
  start("build 2");
  EXPECT_GT(painted, 0);
  EXPECT_EQ(pixelsOf(), first);
  start("build 2");
  EXPECT_EQ(painted, 0);

  lib.UseDiskCache("", "");
  fs::remove_all(dir);
}

}  // namespace
