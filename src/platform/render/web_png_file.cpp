// SPDX-License-Identifier: MIT
#include "platform/render/png_file.h"

namespace platform {

// A page has no folder to write into: it takes its pictures from the canvas with the browser's
// own encoder (the test hook and puppeteer do).
bool SavePng(const PixelCanvas&, const std::string& path, std::string& error) {
  error = "cannot write " + path + ": a page has no files; take the picture from the canvas";
  return false;
}

bool SaveSurfacePng(SDL_Surface*, const std::string& path, std::string& error) {
  error = "cannot write " + path + ": a page has no files; take the picture from the canvas";
  return false;
}

}  // namespace platform
