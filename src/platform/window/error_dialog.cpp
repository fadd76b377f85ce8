// SPDX-License-Identifier: MIT
#include "platform/window/error_dialog.h"

#include <SDL.h>

#include <cstdio>

namespace platform {

void ShowErrorDialog(const std::string& title, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", title.c_str(), message.c_str());
  // Works without SDL_Init; fails quietly when there is no display.
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr);
}

int AskChoiceDialog(const std::string& title, const std::string& message, const std::vector<std::string>& buttons) {
  if (buttons.empty()) return -1;
  std::vector<SDL_MessageBoxButtonData> data;
  // SDL lays the buttons out in the order given on some systems and reversed on others; the ids
  // keep the answer right either way.
  for (size_t i = 0; i < buttons.size(); ++i) {
    Uint32 flags = 0;
    if (i == 0) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (i + 1 == buttons.size()) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    data.push_back({flags, static_cast<int>(i), buttons[i].c_str()});
  }
  SDL_MessageBoxData box{};
  box.flags = SDL_MESSAGEBOX_WARNING;
  box.title = title.c_str();
  box.message = message.c_str();
  box.numbuttons = static_cast<int>(data.size());
  box.buttons = data.data();
  int chosen = -1;
  if (SDL_ShowMessageBox(&box, &chosen) != 0) return -1;
  // Closing the dialog without a button counts as the last one.
  return chosen < 0 ? static_cast<int>(buttons.size()) - 1 : chosen;
}

}  // namespace platform
