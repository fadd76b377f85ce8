// SPDX-License-Identifier: MIT
#include "platform/window/display.h"

#include <cstdlib>

namespace platform {

namespace {
bool Set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}
}  // namespace

bool DisplayAvailable(std::string& why) {
#if defined(__linux__) && !defined(__ANDROID__)
  // A driver the user chose (x11, wayland, kmsdrm, offscreen on purpose ...) is theirs to pick.
  if (Set("SDL_VIDEODRIVER") || Set("DISPLAY") || Set("WAYLAND_DISPLAY")) return true;
  why = "no display found (neither DISPLAY nor WAYLAND_DISPLAY is set)";
  return false;
#else
  (void)why;
  return true;
#endif
}

}  // namespace platform
