// SPDX-License-Identifier: MIT
#include "platform/render/png_file.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/render/picture.h"

namespace platform {

// Both functions hand 32-bit pixels to SDL_image and turn its zero-for-success result into a bool,
// filling `error` only on failure. SavePng wraps the canvas memory without copying it, so the
// canvas must stay unchanged and alive until the write is done.
bool SavePng(const PixelCanvas& canvas, const std::string& path, std::string& error) {
  // The canvas is 0xAARRGGBB words, which is SDL's ARGB8888 on any byte order.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(canvas.Pixels().data()), canvas.Width(), canvas.Height(),
                                         32, canvas.Width() * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    error = SDL_GetError();
    return false;
  }
  const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
  if (!ok) error = path + ": " + IMG_GetError();
  // Frees only the surface; the pixels still belong to the canvas.
  SDL_FreeSurface(surface);
  return ok;
}

bool SaveSurfacePng(SDL_Surface* surface, const std::string& path, std::string& error) {
  if (IMG_SavePNG(surface, path.c_str()) == 0) return true;
  error = "cannot write " + path + ": " + IMG_GetError();
  return false;
}

}  // namespace platform
