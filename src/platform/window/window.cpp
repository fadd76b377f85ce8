// SPDX-License-Identifier: MIT
#include "platform/window/window.h"

#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/scene/engine.h"
#include "platform/render/picture.h"
#include "platform/render/renderer.h"
#include "platform/render/sdl_renderer.h"

namespace platform {

Letterbox ComputeLetterbox(float windowWidth, float windowHeight) {
  Letterbox box;
  if (windowWidth <= 0 || windowHeight <= 0) return box;
  box.scale = std::min(windowWidth / kCanvasWidth, windowHeight / kCanvasHeight);
  box.offsetX = 0.5f * (windowWidth - kCanvasWidth * box.scale);
  box.offsetY = 0.5f * (windowHeight - kCanvasHeight * box.scale);
  return box;
}

namespace {

// $XDG_CACHE_HOME/ricochet-squad, else ~/.cache/ricochet-squad; empty when neither is known or the
// folder cannot be made.
std::string CacheDir() {
  std::filesystem::path base;
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/')
    base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home)
    base = std::filesystem::path(home) / ".cache";
  else
    return {};
  std::error_code ec;
  std::filesystem::create_directories(base / "ricochet-squad", ec);
  return ec ? std::string() : (base / "ricochet-squad").string();
}

// Which build of the program this is: any rebuild (of the art code or anything else) changes it.
std::string ProgramBuild() {
  struct stat st {};
  if (::stat("/proc/self/exe", &st) != 0) return {};
  return std::to_string(st.st_size) + "-" + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec) + "-" + std::to_string(st.st_ino);
}

}  // namespace

Vec2 WindowToCanvas(Vec2 p, float windowWidth, float windowHeight) {
  Letterbox box = ComputeLetterbox(windowWidth, windowHeight);
  float x = (p.x - box.offsetX) / box.scale;
  float y = (p.y - box.offsetY) / box.scale;
  return {x - 0.5f * kCanvasWidth, 0.5f * kCanvasHeight - y};
}

Vec2 FingerOnOutput(Vec2 f, const float (&viewport)[4]) {
  auto along = [](float t, float start, float size, int units) {
    if (t <= 0.0f) return start - size / static_cast<float>(units);
    if (t >= 1.0f) return start + size + size / static_cast<float>(units);
    return start + t * size;
  };
  return {along(f.x, viewport[0], viewport[2], kCanvasWidth), along(f.y, viewport[1], viewport[3], kCanvasHeight)};
}

std::unique_ptr<Window> Window::Open(Engine& engine, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot start the video system: ") + SDL_GetError();
    return nullptr;
  }
  // Touch and mouse are handled separately; synthetic copies of one as the other would double
  // every tap.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");

  // A phone-shaped window that fits the display with room for the desktop's panels.
  int height = 800;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0)
    height = std::min(height, static_cast<int>(usable.h * 0.9));
  height = std::max(height, 320);
  int width = static_cast<int>(std::lround(height * static_cast<double>(kCanvasWidth) / kCanvasHeight));

  // The art is painted once per build of the program and read back from a file after that (a
  // quarter of a second of painting at each start otherwise).
  if (const std::string dir = CacheDir(), build = ProgramBuild(); !dir.empty() && !build.empty())
    PictureLibrary::Instance().UseDiskCache(dir + "/art.bin", build);

  // Everything is drawn in painter's order: a depth buffer would only be cleared every frame (by
  // the browser too, which clears all of a WebGL canvas's buffers before each frame).
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  std::unique_ptr<Window> w(new Window());
  w->window_ = SDL_CreateWindow("Ricochet Squad", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w->window_) {
    error = std::string("cannot open the window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  SDL_SetWindowMinimumSize(w->window_, 240, 427);
  std::string why;
  w->renderer_ = SdlRenderer::CreateForWindow(w->window_, &why);
  if (!w->renderer_) {
    error = why;
    return nullptr;
  }
  w->engine_ = &engine;
  engine.renderer = w->renderer_.get();
  Device& device = engine.GetDevice();
  auto apply = [](bool inhibited) { inhibited ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver(); };
  device.onScreenSleepChanged = apply;
  apply(device.ScreenSleepInhibited());
  return w;
}

Window::~Window() {
  if (engine_) {
    if (engine_->renderer == renderer_.get()) engine_->renderer = nullptr;
    engine_->GetDevice().onScreenSleepChanged = nullptr;
  }
  renderer_.reset();
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Vec2 Window::ToCanvas(Vec2 windowPoint) const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return WindowToCanvas(windowPoint, static_cast<float>(w), static_cast<float>(h));
}

Vec2 Window::FingerToWindow(float x, float y) const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  // The renderer's viewport as it rewrote the finger: the letterbox of the last frame (the whole
  // output before the first one and right after a resize).
  float viewport[4] = {0, 0, 1, 1};
  SDL_Renderer* r = SDL_GetRenderer(window_);
  int outW = 0, outH = 0;
  if (r && SDL_GetRendererOutputSize(r, &outW, &outH) == 0 && outW > 0 && outH > 0) {
    SDL_Rect vp;
    float sx = 1, sy = 1;
    SDL_RenderGetViewport(r, &vp);
    SDL_RenderGetScale(r, &sx, &sy);
    if (vp.w > 0 && vp.h > 0) {
      viewport[0] = static_cast<float>(vp.x) * sx / static_cast<float>(outW);
      viewport[1] = static_cast<float>(vp.y) * sy / static_cast<float>(outH);
      viewport[2] = static_cast<float>(vp.w) * sx / static_cast<float>(outW);
      viewport[3] = static_cast<float>(vp.h) * sy / static_cast<float>(outH);
    }
  }
  const Vec2 f = FingerOnOutput({x, y}, viewport);
  return {f.x * static_cast<float>(w), f.y * static_cast<float>(h)};
}

void Window::HandlePointer(Engine& engine, Pointer kind, Vec2 windowPoint) {
  const Vec2 canvas = ToCanvas(windowPoint);
  switch (kind) {
    case Pointer::Down:
      engine.GetInput().PointerDown(canvas);
      break;
    case Pointer::Up:
      engine.GetInput().PointerUp(canvas);
      break;
    case Pointer::Move:
      engine.GetInput().PointerMove(canvas);
      break;
  }
}

bool Window::PumpEvents(Engine& engine) {
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        open = false;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
        // On the desktop a minimised window is the nearest thing to an app sent to the background.
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) engine.SetApplicationPaused(true);
        if (e.window.event == SDL_WINDOWEVENT_RESTORED) engine.SetApplicationPaused(false);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && onFocusChanged) onFocusChanged(true);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && onFocusChanged) onFocusChanged(false);
        break;
      case SDL_APP_TERMINATING:  // the phone is closing the app: leave as for a closed window
        open = false;
        break;
      case SDL_APP_DIDENTERBACKGROUND:
        engine.SetApplicationPaused(true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        engine.SetApplicationPaused(false);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (down == mouseDown_) break;  // keep down/up paired if a release was lost off-window
        mouseDown_ = down;
        HandlePointer(engine, down ? Pointer::Down : Pointer::Up,
                      {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
        break;
      }
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
        HandlePointer(engine, Pointer::Move, {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
        break;
      case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        // Either wheel axis scrolls the horizontal lists; flipped wheels report the other sign.
        float steps = e.wheel.preciseY != 0 ? e.wheel.preciseY : -e.wheel.preciseX;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
        engine.GetInput().Wheel(ToCanvas({static_cast<float>(x), static_cast<float>(y)}), steps);
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERUP: {
        bool down = e.type == SDL_FINGERDOWN;
        int64_t id = static_cast<int64_t>(e.tfinger.fingerId);
        if (down ? finger_ >= 0 : finger_ != id) break;
        finger_ = down ? id : -1;
        HandlePointer(engine, down ? Pointer::Down : Pointer::Up, FingerToWindow(e.tfinger.x, e.tfinger.y));
        break;
      }
      case SDL_FINGERMOTION: {
        if (finger_ != static_cast<int64_t>(e.tfinger.fingerId)) break;
        HandlePointer(engine, Pointer::Move, FingerToWindow(e.tfinger.x, e.tfinger.y));
        break;
      }
      case SDL_KEYDOWN:
        HandleKey(engine, e.key);
        break;
      default:
        break;
    }
  }
  return open && !engine.QuitRequested();
}

void Window::HandleKey(Engine& engine, const SDL_KeyboardEvent& key) {
  if (key.repeat) return;  // a held key acts once
  const SDL_Keycode sym = key.keysym.sym;
  const uint16_t mod = key.keysym.mod;
  const bool alt = (mod & KMOD_ALT) != 0;
  const bool plain = (mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) == 0;
  if (sym == SDLK_F11 || (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER))) {
    const bool on = !Fullscreen();
    if (SetFullscreen(on) && onFullscreenChanged) onFullscreenChanged(on);
  } else if (sym == SDLK_F12) {
    std::string error;
    std::string path = SaveNumberedScreenshot(engine, error);
    if (path.empty())
      std::fprintf(stderr, "ricochet: screenshot failed: %s\n", error.c_str());
    else
      std::printf("screenshot saved: %s\n", path.c_str());
    std::fflush(stdout);
  } else if ((sym == SDLK_ESCAPE && plain) || sym == SDLK_AC_BACK) {  // AC_BACK: a phone's back button
    engine.GetInput().PressKey(Input::Key::Back);
  } else if (sym == SDLK_m && plain) {
    engine.GetInput().PressKey(Input::Key::Mute);
  }
}

bool Window::SetFullscreen(bool on) {
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    std::fprintf(stderr, "ricochet: cannot %s fullscreen: %s\n", on ? "go" : "leave", SDL_GetError());
    return false;
  }
  return true;
}

bool Window::Fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

bool Window::Visible() const {
  const uint32_t flags = SDL_GetWindowFlags(window_);
  return (flags & SDL_WINDOW_SHOWN) && !(flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED));
}

double Window::WaitNextFrame(int framesPerSecond) {
  // Unseen, the game only has to keep its time going; 20 wake-ups a second cost next to nothing.
  constexpr int kUnseenRate = 20;
  const int rate = !Visible() ? kUnseenRate : framesPerSecond > 0 ? std::min(framesPerSecond, 1000) : 60;
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  const double target = 1.0 / rate;
  uint64_t now = SDL_GetPerformanceCounter();
  if (lastFrame_ == 0) {
    lastFrame_ = now;
    return target;
  }
  double spent = (now - lastFrame_) / freq;
  // Vsync may have used up the frame already; otherwise sleep the rest (whole milliseconds,
  // never a spin).
  if (spent < target - 0.001) {
    SDL_Delay(static_cast<uint32_t>((target - spent) * 1000.0));
    now = SDL_GetPerformanceCounter();
  }
  double elapsed = (now - lastFrame_) / freq;
  lastFrame_ = now;
  return elapsed;
}

std::string Window::SaveNumberedScreenshot(Engine& engine, std::string& error) {
  std::error_code ec;
  const std::filesystem::path folder =
      screenshotFolder.empty() ? std::filesystem::current_path(ec) : std::filesystem::path(screenshotFolder);
  for (int n = 1; n < 100000; ++n) {
    const std::filesystem::path path = folder / ("ricochet-screenshot-" + std::to_string(n) + ".png");
    if (std::filesystem::exists(path, ec)) continue;
    if (!renderer_->SaveScreenshot(engine.GetScene(), path.string(), error)) return {};
    return path.string();
  }
  error = "too many screenshots in " + folder.string();
  return {};
}

}  // namespace platform
