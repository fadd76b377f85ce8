// SPDX-License-Identifier: MIT
// Paints the launcher icon at the sizes a desktop wants, for the install step:
//   ricochet-icon --out DIR [--size N]...   writes DIR/NxN/apps/ricochet-squad.png for each size (the icon theme
//   layout)
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/picture.h"
#include "platform/render/png_file.h"
#include "ricochet_version.h"
#include "screen/art/art.h"

int main(int argc, char** argv) {
  CLI::App cli("Paints the game's launcher icon as PNG files", "ricochet-icon");
  cli.set_version_flag("--version", std::string("ricochet-icon ") + ricochet::kVersion);
  std::string out;
  std::vector<int> sizes;
  cli.add_option("--out", out, "folder to write NxN/apps/ricochet-squad.png into")->required();
  cli.add_option("--size", sizes, "icon sizes in pixels (default 48 64 128 256 512)")->check(CLI::Range(16, 1024));
  CLI11_PARSE(cli, argc, argv);
  if (sizes.empty()) sizes = {48, 64, 128, 256, 512};
  for (int size : sizes) {
    platform::PixelCanvas canvas(size, size);
    art::PaintAppIcon(canvas);
    const std::filesystem::path dir =
        std::filesystem::path(out) / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::string error;
    if (ec || !platform::SavePng(canvas, (dir / "ricochet-squad.png").string(), error)) {
      std::fprintf(stderr, "ricochet-icon: %s\n", ec ? (dir.string() + ": " + ec.message()).c_str() : error.c_str());
      return 1;
    }
  }
  return 0;
}
