#include "platform/error_dialog.h"

#include <SDL.h>

#include <cstdio>

namespace platform {

void ShowErrorDialog(const std::string& title, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", title.c_str(), message.c_str());
  // Works without SDL_Init; fails quietly when there is no display.
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr);
}

}  // namespace platform
