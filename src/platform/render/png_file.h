#pragma once

#include <string>

namespace platform {

class PixelCanvas;

// Writes the canvas as an RGBA PNG; false with the reason in `error`.
bool SavePng(const PixelCanvas& canvas, const std::string& path, std::string& error);

}  // namespace platform
