// SPDX-License-Identifier: MIT
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/scene/engine.h"
#include "platform/window/window.h"

namespace {

namespace fs = std::filesystem;
using Key = platform::Input::Key;

void PushKey(SDL_Keycode sym, uint16_t mod = KMOD_NONE, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void PushWindowEvent(SDL_Window* w, SDL_WindowEventID what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  e.window.windowID = SDL_GetWindowID(w);
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// The window's own event handling under SDL's dummy driver: which keys reach the game (through
// the input queue), which the window answers itself, and what it tells its owner.
TEST(WindowKeys, DesktopKeysReachTheGameOrTheWindow) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  const fs::path dir = fs::temp_directory_path() / ("ricochet-window-keys-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "shots");
  setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);  // the art cache stays out of the real home

  platform::Engine engine;
  std::string error;
  std::unique_ptr<platform::Window> window = platform::Window::Open(engine, error);
  ASSERT_TRUE(window) << error;
  window->screenshotFolder = (dir / "shots").string();
  std::vector<Key> keys;
  engine.GetInput().onKey = [&](Key k) { keys.push_back(k); };
  std::vector<bool> fullscreen, focus;
  window->onFullscreenChanged = [&](bool on) { fullscreen.push_back(on); };
  window->onFocusChanged = [&](bool on) { focus.push_back(on); };

  PushKey(SDLK_ESCAPE);
  PushKey(SDLK_m);
  PushKey(SDLK_m, KMOD_LCTRL);       // a shortcut of someone else's, not M
  PushKey(SDLK_m, KMOD_NONE, true);  // a held key acts once
  PushKey(SDLK_F11);
  PushKey(SDLK_RETURN, KMOD_LALT);
  PushKey(SDLK_RETURN);  // Enter alone is nothing
  PushKey(SDLK_F12);
  PushWindowEvent(window->Raw(), SDL_WINDOWEVENT_FOCUS_LOST);
  PushWindowEvent(window->Raw(), SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_TRUE(window->PumpEvents(engine));
  EXPECT_TRUE(keys.empty());  // queued for the next frame's input phase
  engine.GetInput().Dispatch(engine.GetScene());
  EXPECT_EQ(keys, (std::vector<Key>{Key::Back, Key::Mute}));
  EXPECT_EQ(fullscreen, (std::vector<bool>{true, false}));
  EXPECT_FALSE(window->Fullscreen());
  EXPECT_EQ(focus, (std::vector<bool>{false, true}));
  EXPECT_TRUE(fs::exists(dir / "shots" / "ricochet-screenshot-1.png"));

  // The game's "Quit" ends the loop as a closed window does.
  engine.RequestQuit();
  EXPECT_FALSE(window->PumpEvents(engine));

  window.reset();
  unsetenv("XDG_CACHE_HOME");
  fs::remove_all(dir);
}

}  // namespace
