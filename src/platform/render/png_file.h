// SPDX-License-Identifier: MIT
#pragma once

#include <string>

struct SDL_Surface;

namespace platform {

class PixelCanvas;

// Writes the canvas as an RGBA PNG; false with the reason in `error`.
bool SavePng(const PixelCanvas& canvas, const std::string& path, std::string& error);
// The same for an SDL surface (a screenshot).
bool SaveSurfacePng(SDL_Surface* surface, const std::string& path, std::string& error);

}  // namespace platform
