#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/run_modes.h"
#include "app/runtime.h"
#include "platform/error_dialog.h"
#include "platform/sdl_music.h"
#include "platform/window.h"
#include "screen/ad_overlay.h"

namespace app {

int RunWindowed(const Options& options) {
  Runtime rt(options);
  std::string error;
  if (!rt.Open(error)) {
    platform::ShowErrorDialog("Ricochet Squad", error);
    return 1;
  }
  platform::Engine& engine = rt.GetEngine();
  std::unique_ptr<platform::Window> window = platform::Window::Open(engine, error);
  if (!window) {
    std::fprintf(stderr, "ricochet: cannot open a window (%s); use --headless to run without one\n", error.c_str());
    return 1;
  }
  std::string audioError;
  std::unique_ptr<platform::SdlMusicPlayer> music = platform::SdlMusicPlayer::Open(audioError);
  if (music)
    engine.music = music.get();
  else
    std::fprintf(stderr, "ricochet: no sound (%s)\n", audioError.c_str());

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
  // A frame after a long stall (a dragged window, a debugger) counts as a third of a second at most.
  while (window->PumpEvents(engine)) engine.Frame(static_cast<float>(std::min(window->WaitNextFrame(), 1.0 / 3.0)));
  if (engine.sdks.ads) engine.sdks.ads->SetPresenter(nullptr);
  adOverlay.reset();
  engine.renderer = nullptr;
  return 0;
}

}  // namespace app
