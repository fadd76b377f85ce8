// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/run_modes.h"
#include "app/runtime.h"
#include "platform/window/error_dialog.h"
#include "platform/audio/sdl_music.h"
#include "platform/render/sdl_renderer.h"
#include "platform/store/data_dir.h"
#include "platform/window/window.h"
#include "platform/window/window_prefs.h"
#include "screen/ad_overlay.h"

namespace app {

namespace {

// Developer aid: RICOCHET_FRAME_CAP=N draws at most N frames a second (30 is battery mode),
// whatever the battery setting says, so the cost of a cap can be measured. -1 when not set.
int FrameCapOverride() {
  const char* text = std::getenv("RICOCHET_FRAME_CAP");
  if (!text || !*text) return -1;
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  if (*end != '\0' || value < 0 || value > 1000) {
    std::fprintf(stderr, "ricochet: ignoring RICOCHET_FRAME_CAP=%s (expected 0 to 1000)\n", text);
    return -1;
  }
  return static_cast<int>(value);
}

}  // namespace

int RunWindowed(const Options& options) {
  Runtime rt(options);
  std::string error;
  if (int status = 1; !OpenOrRestore(rt, true, status)) return status;
  platform::Engine& engine = rt.GetEngine();
  std::unique_ptr<platform::Window> window = platform::Window::Open(engine, error);
  if (!window) {
    std::fprintf(stderr, "ricochet: cannot open a window (%s); use --headless to run without one\n", error.c_str());
    return 1;
  }
  engine.GetDevice().UseSystemClipboard(true);
  window->screenshotFolder = platform::PicturesDir();
  // Fullscreen is the player's wish for this machine: kept in the config folder, not in the save.
  const std::string prefsPath = platform::ConfigDir() + "/window.toml";
  std::string prefsMessage;
  platform::WindowPrefs prefs = platform::LoadWindowPrefs(prefsPath, prefsMessage);
  if (!prefsMessage.empty()) std::fprintf(stderr, "ricochet: %s (ignored)\n", prefsMessage.c_str());
  if (prefs.fullscreen) window->SetFullscreen(true);
  window->onFullscreenChanged = [&prefs, &prefsPath](bool on) {
    prefs.fullscreen = on;
    std::string why;
    if (!platform::SaveWindowPrefs(prefsPath, prefs, why))
      std::fprintf(stderr, "ricochet: the window's fullscreen is not kept: %s\n", why.c_str());
  };
  std::string audioError;
  std::unique_ptr<platform::SdlMusicPlayer> music = platform::SdlMusicPlayer::Open(audioError);
  std::unique_ptr<platform::FocusPausedMusic> focusMusic;
  if (music) {
    // Out of focus the game plays on, silently.
    focusMusic = std::make_unique<platform::FocusPausedMusic>(*music);
    engine.music = focusMusic.get();
    window->onFocusChanged = [m = focusMusic.get()](bool focused) { m->SetFocused(focused); };
  } else {
    std::fprintf(stderr, "ricochet: no sound (%s)\n", audioError.c_str());
  }

  if (!rt.StartGame(error)) {
    platform::ShowErrorDialog("Ricochet Squad", error);
    return 1;
  }
  // The ad stand-in shows its video in the window; headless it plays unseen.
  std::unique_ptr<screen::AdOverlay> adOverlay;
  if (engine.sdks.ads) {
    adOverlay = std::make_unique<screen::AdOverlay>(engine.GetScene(), *engine.sdks.ads);
    engine.sdks.ads->SetPresenter(adOverlay.get());
  }
  const int capOverride = FrameCapOverride();
  std::fprintf(stderr, "ricochet: renderer %s\n", window->Renderer().Name().c_str());
  while (window->PumpEvents(engine)) {
    // A hidden or minimised window keeps the game's time going but draws nothing.
    const bool shown = window->Visible();
    // A frame after a long stall (a dragged window, a debugger) counts as a third of a second at most.
    const double elapsed =
        std::min(window->WaitNextFrame(capOverride >= 0 ? capOverride : engine.frameRateCap), 1.0 / 3.0);
    rt.Frame(static_cast<float>(elapsed), shown);
  }
  if (engine.sdks.ads) engine.sdks.ads->SetPresenter(nullptr);
  adOverlay.reset();
  engine.renderer = nullptr;
  window->onFocusChanged = nullptr;
  engine.music = nullptr;  // the players go before the runtime's quit handler runs
  return 0;
}

}  // namespace app
