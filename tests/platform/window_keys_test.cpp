// SPDX-License-Identifier: MIT
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/sdl_renderer.h"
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

// A finger on a window that is not the picture's shape, under SDL's dummy driver: SDL's renderer
// rewrites finger positions against the letterbox it draws into, and a tap must still land on what
// is drawn under it; a tap on the band beside the picture lands on nothing, even next to a button
// on the picture's edge.
TEST(WindowTouch, AFingerLandsOnWhatIsDrawnUnderIt) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  const fs::path dir = fs::temp_directory_path() / ("ricochet-window-touch-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
  platform::Engine engine;
  std::string error;
  std::unique_ptr<platform::Window> window = platform::Window::Open(engine, error);
  ASSERT_TRUE(window) << error;
  std::vector<std::string> clicks;
  auto button = [&](const std::string& name, platform::Vec2 pos, platform::Vec2 size) {
    platform::Node& n = engine.GetScene().CreateNode(engine.GetScene().Root(), name);
    n.position = pos;
    n.size = size;
    n.button.emplace();
    n.button->onClick = [&clicks, name] { clicks.push_back(name); };
  };
  button("centre", {0, 0}, {100, 100});
  button("bottom", {0, -637}, {750, 60});  // flush with the picture's bottom edge
  button("left", {-345, 300}, {60, 100});  // flush with its left edge

  struct Case {
    const char* name;
    int w, h;              // the window
    float x, y;            // where the finger is, in window pixels
    const char* expected;  // the button clicked, or nullptr
  };
  // 750 x 1600: the picture at scale 1 from y = 133. 1500 x 1334: at scale 1 from x = 375.
  const Case cases[] = {
      {"tall: the middle", 750, 1600, 375, 800, "centre"},
      {"tall: near the bottom edge", 750, 1600, 375, 133 + 1334 - 20, "bottom"},
      {"tall: the band below", 750, 1600, 375, 1590, nullptr},
      {"wide: near the left edge", 1500, 1334, 375 + 20, 667 - 300, "left"},
      {"wide: the band on the left", 1500, 1334, 100, 667 - 300, nullptr},
      {"wide: the middle", 1500, 1334, 750, 667, "centre"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SDL_SetWindowSize(window->Raw(), c.w, c.h);
    window->PumpEvents(engine);
    window->Renderer().Draw(engine.GetScene());  // the letterbox for this size
    clicks.clear();
    for (Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
      SDL_Event e{};
      e.type = type;
      e.tfinger.touchId = 1;
      e.tfinger.fingerId = 5;
      e.tfinger.x = c.x / static_cast<float>(c.w);
      e.tfinger.y = c.y / static_cast<float>(c.h);
      e.tfinger.windowID = SDL_GetWindowID(window->Raw());
      ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    EXPECT_TRUE(window->PumpEvents(engine));
    engine.GetInput().Dispatch(engine.GetScene());
    EXPECT_EQ(clicks, c.expected ? std::vector<std::string>{c.expected} : std::vector<std::string>{});
  }
  window.reset();
  unsetenv("XDG_CACHE_HOME");
  fs::remove_all(dir);
}

}  // namespace
