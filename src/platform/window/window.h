// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/vec2.h"

struct SDL_Window;
struct SDL_KeyboardEvent;

namespace platform {

class Engine;
class SdlRenderer;

// Where the 750 x 1334 canvas sits inside a window of any shape: the largest fit, centred.
struct Letterbox {
  float scale = 1;                 // window units per canvas unit
  float offsetX = 0, offsetY = 0;  // window units from the top-left to the canvas' top-left
};
Letterbox ComputeLetterbox(float windowWidth, float windowHeight);
// Window position (top-left origin, y down) to canvas coordinates (centre origin, y up).
// Points in the black bars map outside the canvas' half extents.
Vec2 WindowToCanvas(Vec2 windowPoint, float windowWidth, float windowHeight);

// SDL's renderer hands a finger over as a fraction of its viewport (the letterboxed picture),
// clamped to [0, 1]; `viewport` is that rectangle as fractions of the output (x, y, w, h). Gives the
// fraction of the output the finger was at; a clamped one (the finger was beside the picture) lands
// a canvas unit outside the picture, so that it touches nothing on its edge.
Vec2 FingerOnOutput(Vec2 fraction, const float (&viewport)[4]);

// The desktop (and, later, phone) runtime: a resizable window showing the letterboxed canvas,
// pointer input and frame pacing. main() does:
//   auto window = Window::Open(engine, error);
//   while (window->PumpEvents(engine)) {
//     bool shown = window->Visible();
//     engine.Frame(std::min(window->WaitNextFrame(engine.frameRateCap), 1.0 / 3), shown);
//   }
class Window {
 public:
  // Opens the window, sets engine.renderer and applies the engine's screen-sleep wish.
  // nullptr and the reason when no display is available.
  static std::unique_ptr<Window> Open(Engine& engine, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Handles every waiting event; false once the window has been closed.
  bool PumpEvents(Engine& engine);
  // False while the window is hidden or minimised: nothing it draws would be seen.
  bool Visible() const;
  // Sleeps what is left of the frame and returns the real seconds since the previous call (one
  // frame on the first call). A frame is 1/framesPerSecond, or 1/60 s when that is 0 (vsync
  // usually leaves nothing to sleep then); while the window is not Visible, 1/20 s.
  double WaitNextFrame(int framesPerSecond = 0);
  // Writes ricochet-screenshot-<n>.png (the first unused n) in screenshotFolder (the current
  // folder when empty); returns its path, or an empty string with `error` set.
  std::string SaveNumberedScreenshot(Engine& engine, std::string& error);
  std::string screenshotFolder;

  // Desktop fullscreen (the display's size, no mode change) or the window as it was.
  // F11 and Alt+Enter toggle it; onFullscreenChanged hears of each change the player makes.
  bool SetFullscreen(bool on);
  bool Fullscreen() const;
  std::function<void(bool)> onFullscreenChanged;
  // Keyboard focus came or went (the game plays on either way).
  std::function<void(bool)> onFocusChanged;

  SDL_Window* Raw() const { return window_; }
  SdlRenderer& Renderer() const { return *renderer_; }

 private:
  Window() = default;
  enum class Pointer { Down, Up, Move };
  void HandlePointer(Engine& engine, Pointer kind, Vec2 windowPoint);
  void HandleKey(Engine& engine, const SDL_KeyboardEvent& key);
  Vec2 ToCanvas(Vec2 windowPoint) const;
  Vec2 FingerToWindow(float x, float y) const;

  SDL_Window* window_ = nullptr;
  std::unique_ptr<SdlRenderer> renderer_;
  Engine* engine_ = nullptr;
  uint64_t lastFrame_ = 0;
  int64_t finger_ = -1;  // the one touch that drives the pointer; others are ignored
  bool mouseDown_ = false;
};

}  // namespace platform
