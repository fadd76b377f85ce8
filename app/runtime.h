#pragma once

#include <memory>
#include <string>

#include "app/options.h"
#include "platform/engine.h"
#include "platform/settings.h"

class FightControl;
namespace platform {
class KeyValueStore;
class HttpClient;
}  // namespace platform

namespace app {

struct SdkSet;

// Everything a running game needs, windowed or headless: settings, the save, HTTP, the SDK
// stand-ins, the engine and the controller.
class Runtime {
 public:
  explicit Runtime(Options options);
  ~Runtime();

  // Loads settings and opens the save. On failure `error` names the file and the reason. A headless
  // run without a save path gets a fresh save in a new temporary folder, removed with the runtime.
  bool Open(std::string& error);
  // Builds the battle screen and creates the controller (its first frame runs with the first Frame).
  bool StartGame(std::string& error);
  bool Started() const { return controller_ != nullptr; }

  platform::Engine& GetEngine() { return *engine_; }
  platform::KeyValueStore& Store() { return *store_; }
  FightControl* Controller() { return controller_; }
  const Options& GetOptions() const { return options_; }
  const std::string& SavePath() const { return savePath_; }

  // Writes a PNG of the current screen (offscreen renderer; made on first use).
  bool Screenshot(const std::string& path, std::string& error);

 private:
  Options options_;
  platform::Settings settings_;
  std::string savePath_;
  std::string scratchDir_;  // a headless run's throw-away save folder, removed with the runtime
  std::unique_ptr<platform::KeyValueStore> store_;
  std::unique_ptr<platform::HttpClient> http_;
  std::unique_ptr<SdkSet> sdks_;
  std::unique_ptr<platform::Engine> engine_;
  std::unique_ptr<platform::Renderer> offscreen_;
  FightControl* controller_ = nullptr;
};

}  // namespace app
