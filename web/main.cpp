// SPDX-License-Identifier: MIT
// The game in a browser page: the desktop's assembly on the browser's services. The page
// (web/page/index.html) has taken the one-game lock before this module loads.

#include <SDL.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <map>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/dump.h"
#include "app/game_host.h"
#include "app/save_question.h"
#include "app/scenario.h"
#include "game/assembly.h"
#include "game/fight_control.h"
#include "game/save_transfer.h"
#include "platform/audio/sdl_music.h"
#include "platform/base/printable.h"
#include "platform/device/settings.h"
#include "platform/net/fetch_http.h"
#include "platform/render/picture.h"
#include "platform/render/renderer.h"
#include "platform/render/sdl_renderer.h"
#include "platform/scene/engine.h"
#include "platform/scene/node.h"
#include "platform/scene/node_helpers.h"
#include "platform/store/save_backup.h"
#include "platform/store/web_store.h"
#include "platform/window/window.h"
#include "screen/ad_overlay.h"
#include "screen/save_transfer_looks.h"
#include "ui/language.h"
#include "web_build_id.h"

// What the page tells the game at start, as one JSON object: its URL query, its origin and the
// browser's languages and reachability.
// clang-format off
EM_JS(char*, ricochet_page_facts, (), {
  const query = {};
  new URLSearchParams(location.search).forEach((v, k) => { query[k] = v; });
  const facts = {
    query: query,
    protocol: location.protocol.replace(":", ""),
    host: location.host,
    languages: Array.from(navigator.languages || [navigator.language || "en"]),
    online: navigator.onLine
  };
  const text = JSON.stringify(facts);
  const size = lengthBytesUTF8(text) + 1;
  const ptr = _malloc(size);
  stringToUTF8(text, ptr, size);
  return ptr;
});
// clang-format on

// clang-format off
EM_JS(void, ricochet_page_notice, (const char* text), {
  if (Module.showNotice) Module.showNotice(UTF8ToString(text));
});
// clang-format on

// clang-format off
EM_JS(void, ricochet_page_first_frame, (), {
  if (Module.onFirstFrame) Module.onFirstFrame();
});
// clang-format on

// clang-format off
EM_JS(void, ricochet_page_watch, (), {
  // Closing or reloading the page is the game being closed: what is still flying is credited.
  addEventListener("pagehide", () => Module._ricochet_quit());
  addEventListener("online", () => Module._ricochet_set_online(1));
  addEventListener("offline", () => Module._ricochet_set_online(0));
  // Browsers keep audio silent until the player touches the page.
  const wake = () => {
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state !== "running") ctx.resume();
  };
  for (const kind of ["pointerdown", "touchstart", "keydown"])
    addEventListener(kind, wake, {capture: true, passive: true});
});
// clang-format on

extern "C" void ricochet_keep_sdl_helpers();  // web/library.js

// The page (app.js) holds the id of the build it came with; a module of another build (a cache
// that mixed two builds) must not run under it. The page decides what to do and says so.
// clang-format off
EM_JS(int, ricochet_page_accepts_build, (const char* id), {
  return Module.acceptBuild ? (Module.acceptBuild(UTF8ToString(id)) ? 1 : 0) : 1;
});
// clang-format on

// A hidden page makes no sound: the browser's audio context is suspended (SDL's audio callback
// stops with it) and resumed on return if it was running.
// clang-format off
EM_JS(void, ricochet_page_sound, (int on), {
  const ctx = Module.SDL2 && Module.SDL2.audioContext;
  if (!ctx) return;
  if (!on) {
    Module.soundWasRunning = ctx.state === "running";
    if (Module.soundWasRunning) ctx.suspend();
  } else if (Module.soundWasRunning) {
    ctx.resume();
  }
});
// clang-format on

// A file the game wrote for the player (an export) becomes a download of the browser.
// clang-format off
EM_JS(void, ricochet_page_download, (const char* name, const char* text), {
  const blob = new Blob([UTF8ToString(text)], {type: "application/json"});
  const a = document.createElement("a");
  a.href = URL.createObjectURL(blob);
  a.download = UTF8ToString(name);
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 60000);
  if (Module.onDownload) Module.onDownload(a.download);
});
// clang-format on

// The player's own file for the settings tab's import: the page opens the browser's file picker
// (still within the tap that asked for it) and hands back at most `maxBytes` + 1 bytes of the
// picked file, as they are, through ricochet_picked_import. 0 when the page has no picker.
// clang-format off
EM_JS(int, ricochet_page_pick_import, (int maxBytes), {
  if (!Module.pickImportFile) return 0;
  Module.pickImportFile(maxBytes, (bytes) => {
    const ptr = _malloc(Math.max(bytes.length, 1));
    HEAPU8.set(bytes, ptr);
    Module._ricochet_picked_import(ptr, bytes.length);
    _free(ptr);
  });
  return 1;
});
// clang-format on

// clang-format off
EM_JS(void, ricochet_page_scripted, (), {
  if (Module.onScripted) Module.onScripted();
});
// clang-format on

// The size, in CSS pixels, of the page inside the screen's safe area (index.html's #safe-area: the
// page less a notch, round corners, the home bar), where the canvas goes; the whole page without it.
// clang-format off
EM_JS(int, ricochet_page_width, (), {
  const safe = document.getElementById("safe-area");
  return Math.floor(safe ? safe.getBoundingClientRect().width : innerWidth);
});
// clang-format on
// clang-format off
EM_JS(int, ricochet_page_height, (), {
  const safe = document.getElementById("safe-area");
  return Math.floor(safe ? safe.getBoundingClientRect().height : innerHeight);
});
// clang-format on

// The safe area changes without a window resize too (a phone turned, insets that arrive late), so
// its own size is watched.
// clang-format off
EM_JS(void, ricochet_page_watch_size, (), {
  const safe = document.getElementById("safe-area");
  if (safe && typeof ResizeObserver === "function")
    new ResizeObserver(() => Module._ricochet_fit_page()).observe(safe);
});
// clang-format on

// Calls the game back in short tasks of their own between frames until it says it is done.
// (requestIdleCallback is no use here: a page animating every frame is never idle to Chromium.)
// clang-format off
EM_JS(void, ricochet_page_when_idle, (), {
  const run = () => { if (Module._ricochet_idle(4)) setTimeout(run, 0); };
  setTimeout(run, 0);
});
// clang-format on

namespace {

constexpr double kLongestFrame = 1.0 / 3.0;

// The page's game: the browser's store, HTTP and window around the one assembly.
class Page final : public app::GameHost, public game::SaveTransferHost {
 public:
  bool Open(std::string& error);
  void Tick();
  void SetOnline(bool online) {
    game_->GetEngine().GetDevice().SetNetworkOverride(online ? platform::Network::Local : platform::Network::None);
  }
  void SetHidden(bool hidden);
  void FitToPage();
  void Quit() { game_->Quit(); }
  bool Idle(double ms);
  // Frames only from the test hook: the page draws what they leave and moves nothing itself.
  bool Scripted() const { return scripted_; }

  bool StartGame(std::string& error) override;
  bool Started() const override { return game_ && game_->Controller(); }
  void Frame(float elapsedSeconds, bool draw) override {
    game_->GetEngine().Frame(elapsedSeconds, draw);
    AfterFrame();
  }
  platform::Engine& GetEngine() override { return game_->GetEngine(); }
  platform::KeyValueStore& Store() override { return *store_; }
  FightControl* Controller() override { return game_->Controller(); }
  bool Screenshot(const std::string& path, std::string& error) override {
    return game_->GetEngine().renderer->SaveScreenshot(game_->GetEngine().GetScene(), path, error);
  }

  // game::SaveTransferHost: the export is written into the page's memory and handed to the
  // browser as a download at the end of the frame.
  std::string SaveFolder() const override {
    // Asked for by an export (or an import) only: the folder is looked through after that frame.
    lookForExports_ = true;
    return kSaveFolder;
  }
  void RequestImport(std::vector<platform::KeyValueStore::Entry> entries) override {
    pendingImport_ = std::move(entries);
  }
  // A phone cannot drop a file on the page: a tap on import with no file waiting opens the picker.
  bool PickImportFile() override { return ricochet_page_pick_import(static_cast<int>(game::kImportMaxBytes)) != 0; }
  // A file handed to the page (picked or dropped) is for one import: the next one asks again.
  void ImportFileAnswered(const std::string& path) override {
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
  // The picked file waits at the import path; the import goes on at the end of the frame.
  bool TakePickedFile(const std::string& bytes);

 private:
  platform::Settings settings_;
  std::unique_ptr<platform::WebStore> store_;
  std::unique_ptr<platform::FetchHttp> http_;
  std::unique_ptr<game::AssembledGame> game_;
  std::unique_ptr<platform::Window> window_;
  std::unique_ptr<platform::SdlMusicPlayer> music_;
  std::unique_ptr<screen::AdOverlay> adOverlay_;
  static constexpr const char* kSaveFolder = "/save";
  // What waits for the end of a frame: an import the player confirmed, exports to hand over.
  void AfterFrame();
  void Backup();
  std::optional<std::vector<platform::KeyValueStore::Entry>> pendingImport_;
  bool pickedImport_ = false;

  // A save with entries that are not the game's, while a good backup is kept: the player is asked
  // whether to restore it before any game starts on the save, as the desktop asks about a damaged
  // save file. Without a good backup the game plays on, the damaged entries reading as absent.
  bool AskAboutDamage();
  void AnswerDamage();
  enum class DamageAnswer { None, Restore, Leave };
  DamageAnswer damageAnswer_ = DamageAnswer::None;
  platform::Node* question_ = nullptr;
  std::string restoreName_;
  std::vector<platform::KeyValueStore::Entry> restoreEntries_;

  mutable bool lookForExports_ = false;
  bool scripted_ = false;
  bool drewFirst_ = false;
  bool hidden_ = false;
  std::vector<std::string> unprepared_;  // pictures not yet made ready for drawing, last first
  double lastFrame_ = 0;
  // Idle runs from the next task on, `asked` telling it what for.
  static void AskForIdle(bool& asked) {
    if (asked) return;
    asked = true;
    ricochet_page_when_idle();
  }
  bool journalAsked_ = false;  // the store waits for Idle to write a journal's keys
  bool textsAsked_ = false;    // the renderer waits for Idle to make new texts
  double fittedRatio_ = 0;  // the pixel density of the last FitToPage
};

Page* gPage = nullptr;

// For the benchmark (bench/web_frames.js): each frame's C++ step and the time since the previous
// frame began, then the step's parts (the game's update without its save, the save's writes to
// localStorage, drawing, the end-of-frame work), in ms. Bounded, so a page nobody measures keeps
// only the latest.
struct FrameSample {
  double stepMs, frameMs, updateMs, saveMs, drawMs, afterMs;
};
constexpr size_t kMaxSamples = 8192;
std::vector<FrameSample> gSamples;

std::string QueryText(const nlohmann::json& query, const char* key) {
  auto it = query.find(key);
  return it != query.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Text as a TOML basic string: JSON's escapes are TOML's; DEL, which JSON leaves bare, is escaped too.
std::string TomlString(const std::string& text) {
  std::string out = nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  for (size_t at; (at = out.find('\x7f')) != std::string::npos;) out.replace(at, 1, "\\u007F");
  return out;
}

// A decimal number as TOML writes one (sign, no leading zero, fraction, exponent). Anything else
// ("0x10", "inf", " 2", ".5") would not parse as TOML, so it goes in as text.
bool TomlNumber(std::string_view t) {
  size_t i = 0;
  auto digits = [&t, &i] {
    const size_t from = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    return i - from;
  };
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  const size_t whole = i;
  const size_t n = digits();
  if (n == 0 || (n > 1 && t[whole] == '0')) return false;
  bool wholeOnly = true;
  if (i < t.size() && t[i] == '.') {
    ++i;
    wholeOnly = false;
    if (digits() == 0) return false;
  }
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    wholeOnly = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  // A whole number past 64 bits is a parse error too.
  return i == t.size() && !(wholeOnly && n > 18);
}

// Query keys of the form TABLE.KEY (ads.outcome=fail, ads.video_seconds=2) are settings, read as
// the desktop reads its settings file, with its checks and messages. Numbers and true/false go in
// as they are, anything else as text; names are quoted, so that whatever the address holds the file
// parses (a parse error would be thrown, and the browser build cannot catch it) and a bad name is
// told as an unknown one.
bool ApplyQuerySettings(const nlohmann::json& query, platform::Settings& settings, std::string& error) {
  std::map<std::string, std::vector<std::string>> tables;
  for (auto& [key, value] : query.items()) {
    const size_t dot = key.find('.');
    if (dot == std::string::npos || !value.is_string()) continue;
    const std::string text = value.get<std::string>();
    const bool bare = TomlNumber(text) || text == "true" || text == "false";
    tables[key.substr(0, dot)].push_back(TomlString(key.substr(dot + 1)) + " = " + (bare ? text : TomlString(text)));
  }
  if (tables.empty()) return true;
  const char* path = "/tmp/page-settings.toml";
  std::FILE* f = std::fopen(path, "w");
  if (!f) return true;
  for (const auto& [table, lines] : tables) {
    std::fprintf(f, "[%s]\n", TomlString(table).c_str());
    for (const std::string& line : lines) std::fprintf(f, "%s\n", line.c_str());
  }
  std::fclose(f);
  if (platform::LoadSettingsFile(path, settings, error)) return true;
  // The file is the page's own: the player needs the key and the reason, not where it was written.
  if (size_t at = error.find("key '"); at != std::string::npos) error = error.substr(at);
  return false;
}

bool Page::Open(std::string& error) {
  char* raw = ricochet_page_facts();
  const nlohmann::json facts = nlohmann::json::parse(raw, nullptr, false);
  std::free(raw);
  const nlohmann::json query = facts.value("query", nlohmann::json::object());
  if (std::string bad; !ApplyQuerySettings(query, settings_, bad))
    ricochet_page_notice(("Settings in the address ignored: " + bad).c_str());

  // The time service is the page's own origin unless the query names another.
  settings_.timeServiceScheme = facts.value("protocol", "https");
  settings_.timeServiceHost = facts.value("host", "localhost");
  if (std::string host = QueryText(query, "timeHost"); !host.empty()) settings_.timeServiceHost = host;
  if (std::string scheme = QueryText(query, "timeScheme"); scheme == "http" || scheme == "https")
    settings_.timeServiceScheme = scheme;
  scripted_ = QueryText(query, "drive") == "script";

  std::error_code ec;
  std::filesystem::create_directories(kSaveFolder, ec);
  store_ = platform::WebStore::Open();
  store_->onWriteFailed = [](const std::string& message) { ricochet_page_notice(message.c_str()); };
  // A commit's keys are written in a task of their own after the frame (the journal already holds
  // them), so a frame that saves several values pays for one write.
  store_->onJournal = [this] { AskForIdle(journalAsked_); };
  http_ = std::make_unique<platform::FetchHttp>(settings_.requestTimeoutSeconds);

  game::Services services;
  services.store = store_.get();
  services.settings = &settings_;
  services.http = http_.get();
  services.eventLogPath = "/tmp/events.jsonl";
  const nlohmann::json languages = facts.value("languages", nlohmann::json::array());
  if (!languages.empty() && languages[0].is_string()) services.language = languages[0].get<std::string>();
  services.network = facts.value("online", true) ? platform::Network::Local : platform::Network::None;
  if (std::string seed = QueryText(query, "seed"); !seed.empty())
    services.seed = std::strtoull(seed.c_str(), nullptr, 10);
  if (std::string clock = QueryText(query, "clock"); !clock.empty())
    services.clock = std::strtod(clock.c_str(), nullptr);
  game_ = game::AssembleGame(services);

  platform::Engine& engine = game_->GetEngine();
  // SDL marks the end of each poll with an event of its own, against events that arrive while it is
  // being read; a page's events come only between its tasks, and the mark cost a clock read and a
  // queued event every frame.
  SDL_SetHint(SDL_HINT_POLL_SENTINEL, "0");
  window_ = platform::Window::Open(engine, error);
  if (!window_) return false;
  // The page's size is the browser's to give: a phone on its side is lower than any desktop window.
  SDL_SetWindowMinimumSize(window_->Raw(), 1, 1);
  FitToPage();
  // A text that changes on screen, or a damage number, is made in a task after the frame, as the
  // pictures are painted ahead; other new texts are made in their frame.
  window_->Renderer().onTextsWaiting = [this] { AskForIdle(textsAsked_); };
  std::string audioError;
  music_ = platform::SdlMusicPlayer::Open(audioError);
  if (music_)
    engine.music = music_.get();
  else
    std::fprintf(stderr, "ricochet: no sound (%s)\n", audioError.c_str());
  ricochet_page_watch();
  if (scripted_) ricochet_page_scripted();
  if (AskAboutDamage()) return true;
  return scripted_ || StartGame(error);
}

bool Page::AskAboutDamage() {
  const std::map<std::string, std::string>& damaged = store_->DamagedEntries();
  if (damaged.empty()) return false;
  for (const auto& [name, text] : store_->Backups()) {
    game::ImportFault fault;
    if (game::ReadExport(text, restoreEntries_, fault)) {
      restoreName_ = name;
      break;
    }
    std::fprintf(stderr, "ricochet: the backup %s cannot be restored: %s\n", name.c_str(), fault.Describe().c_str());
  }
  if (restoreName_.empty()) {
    restoreEntries_.clear();
    std::fprintf(stderr, "ricochet: no good backup to restore; the damaged entries read as absent\n");
    return false;
  }
  std::string reason = std::to_string(damaged.size()) +
                       (damaged.size() == 1 ? " stored entry is" : " stored entries are") + " not this game's values:";
  int named = 0;
  for (const auto& [key, text] : damaged) {
    if (++named > 3) {
      reason += " ...";
      break;
    }
    reason += " '" + platform::Printable(key) + "'";
  }
  platform::Engine& engine = game_->GetEngine();
  const Language text(engine.GetDevice().SystemLanguage());
  const app::SaveQuestion q =
      app::DamagedSaveQuestion(text, std::string("localStorage ") + platform::WebStore::kPrefix + "*", reason,
                               platform::WebStore::kBackupPrefix + restoreName_);
  std::fprintf(stderr, "ricochet: the save is damaged (%s); its newest good backup is %s\n", reason.c_str(),
               restoreName_.c_str());
  question_ = &screen::BuildSaveQuestion(engine.GetScene());
  platform::SetText(question_->Find("saveQuestionTitleText"), q.title);
  platform::SetText(question_->Find("saveQuestionDesText"), q.question);
  platform::SetText(question_->Find("saveQuestionDetailsText"), q.details);
  platform::SetText(question_->Find("saveQuestionRestoreBtnText"), q.restore);
  platform::SetText(question_->Find("saveQuestionQuitBtnText"), q.quit);
  // Answered at the end of the frame, outside the button's own handler.
  platform::OnClick(question_->Find("saveQuestionRestoreButton"), [this] { damageAnswer_ = DamageAnswer::Restore; });
  platform::OnClick(question_->Find("saveQuestionQuitButton"), [this] { damageAnswer_ = DamageAnswer::Leave; });
  return true;
}

void Page::AnswerDamage() {
  const DamageAnswer answer = damageAnswer_;
  damageAnswer_ = DamageAnswer::None;
  std::string error;
  if (answer == DamageAnswer::Restore) {
    // The damaged entries are kept aside, not lost; then the backup becomes the whole save.
    const std::string stamp =
        platform::LocalStamp(static_cast<std::time_t>(game_->GetEngine().GetDevice().NowSeconds()));
    if (!store_->SetAsideDamaged("ricochet-damaged-" + stamp + ".json", error) ||
        !store_->ReplaceAll(restoreEntries_, error)) {
      ricochet_page_notice(("The backup could not be restored: " + error).c_str());
      return;  // the question stays
    }
    std::fprintf(stderr,
                 "ricochet: the backup %s is in place; the damaged entries are kept as %sricochet-damaged-%s.json\n",
                 restoreName_.c_str(), platform::WebStore::kDamagedPrefix, stamp.c_str());
  }
  game_->GetEngine().GetScene().Destroy(*question_);
  question_ = nullptr;
  restoreEntries_.clear();
  if (answer == DamageAnswer::Leave) {
    ricochet_page_notice("The save is left as it is. Reload the page to be asked again.");
    return;
  }
  if (!scripted_ && !StartGame(error)) ricochet_page_notice(("The game cannot start: " + error).c_str());
}

bool Page::TakePickedFile(const std::string& bytes) {
  std::string error;
  const std::string path = std::string(kSaveFolder) + "/" + game::kImportFileName;
  if (!game::WriteFileAtomically(path, bytes, error)) {
    std::fprintf(stderr, "ricochet: the picked file cannot be kept: %s\n", error.c_str());
    return false;
  }
  pickedImport_ = true;
  return true;
}

bool Page::StartGame(std::string& error) {
  if (question_) {
    error = "the question about the damaged save is still open";
    return false;
  }
  FightControl* controller = game_->Start(error);
  if (!controller) return false;
  controller->saveTransferHost = this;
  Backup();
  platform::Engine& engine = game_->GetEngine();
  if (engine.sdks.ads && !adOverlay_) {
    adOverlay_ = std::make_unique<screen::AdOverlay>(engine.GetScene(), *engine.sdks.ads);
    engine.sdks.ads->SetPresenter(adOverlay_.get());
  }
  return true;
}

void Page::Backup() {
  // A save with nothing in it (a first start) has nothing to keep.
  if (store_->All().empty()) return;
  std::string error;
  const std::string text = game::ExportSave(*store_, error);
  if (text.empty()) {
    std::fprintf(stderr, "ricochet: no backup of the save: %s\n", error.c_str());
    return;
  }
  store_->KeepBackup(game::ExportFileName(static_cast<std::time_t>(game_->GetEngine().GetDevice().NowSeconds())), text);
}

void Page::AfterFrame() {
  if (damageAnswer_ != DamageAnswer::None) AnswerDamage();
  if (pickedImport_) {
    pickedImport_ = false;
    // As if the player tapped import again, now that a file waits: the desktop's question follows.
    if (FightControl* c = game_->Controller()) c->ClickImportSave();
  }
  if (pendingImport_) {
    std::vector<platform::KeyValueStore::Entry> entries = std::move(*pendingImport_);
    pendingImport_.reset();
    Backup();
    game::ImportFault fault;
    std::string error;
    if (!store_->ReplaceAll(entries, error)) {
      fault.reason = error;
      if (FightControl* c = game_->Controller()) c->ShowSaveImportResult(&fault);
    } else if (FightControl* c = game_->Restart(error)) {
      c->saveTransferHost = this;
      c->ShowSaveImportResult(nullptr);
    } else {
      std::fprintf(stderr, "ricochet: cannot build the game again: %s\n", error.c_str());
    }
  }
  // Reading a folder goes through the browser's file system emulation, too slow for every frame.
  if (!lookForExports_) return;
  lookForExports_ = false;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(kSaveFolder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("ricochet-export-", 0) != 0 || entry.path().extension() != ".json") continue;
    std::string text, why;
    if (game::ReadWholeFile(entry.path().string(), text, why)) ricochet_page_download(name.c_str(), text.c_str());
    std::filesystem::remove(entry.path(), ec);
  }
}

void Page::SetHidden(bool hidden) {
  if (hidden == hidden_) return;
  hidden_ = hidden;
  game_->GetEngine().SetApplicationPaused(hidden);
  ricochet_page_sound(hidden ? 0 : 1);
  // No frames at all while hidden (a phone's battery); the first frame back starts the clock anew
  // rather than counting the time away, which the offline reward pays.
  if (hidden) {
    // A page in the background may be closed without a word: its keys are written now.
    store_->ApplyJournal();
    emscripten_pause_main_loop();
  } else {
    lastFrame_ = 0;
    emscripten_resume_main_loop();
  }
}

void Page::FitToPage() {
  // The canvas covers the page's safe area; the renderer letterboxes the portrait canvas inside it,
  // at the screen's own pixel density (SDL's high-DPI window). Taps are read against the canvas,
  // so they land where the picture is drawn whatever the insets.
  const int w = std::max(ricochet_page_width(), 1), h = std::max(ricochet_page_height(), 1);
  const double ratio = emscripten_get_device_pixel_ratio();
  // Setting the canvas's size clears it: only a real change is passed on.
  int nowW = 0, nowH = 0;
  SDL_GetWindowSize(window_->Raw(), &nowW, &nowH);
  if (w == nowW && h == nowH && ratio == fittedRatio_) return;
  fittedRatio_ = ratio;
  SDL_SetWindowSize(window_->Raw(), w, h);
}

void Page::Tick() {
  platform::Engine& engine = game_->GetEngine();
  if (!window_->PumpEvents(engine)) return;
  const double nowMs = emscripten_get_now();
  const double now = nowMs / 1000.0;
  const double since = lastFrame_ == 0 ? 1.0 / 60.0 : now - lastFrame_;
  lastFrame_ = now;
  const double savedBefore = store_->WriteMilliseconds();
  // The same frame as Frame(dt, true), with the drawing timed on its own.
  if (!scripted_) engine.Frame(static_cast<float>(std::min(since, kLongestFrame)), false);
  const double updatedMs = emscripten_get_now();
  if (engine.renderer) engine.renderer->Draw(engine.GetScene());
  const double drawnMs = emscripten_get_now();
  AfterFrame();
  const double endMs = emscripten_get_now();
  const double saveMs = store_->WriteMilliseconds() - savedBefore;
  if (gSamples.size() >= kMaxSamples) gSamples.erase(gSamples.begin(), gSamples.begin() + kMaxSamples / 2);
  gSamples.push_back({endMs - nowMs, since * 1000.0, std::max(updatedMs - nowMs - saveMs, 0.0), saveMs,
                      drawnMs - updatedMs, endMs - drawnMs});
  if (!drewFirst_) {
    drewFirst_ = true;
    ricochet_page_first_frame();
    // Every picture is painted when it is first drawn, a hitch of a frame each time something new
    // comes on screen; after the first frame short tasks between frames paint the rest ahead.
    unprepared_ = platform::PictureLibrary::Instance().Names();
    std::reverse(unprepared_.begin(), unprepared_.end());
    ricochet_page_when_idle();
  }
}

bool Page::Idle(double ms) {
  if (journalAsked_) {
    journalAsked_ = false;
    store_->ApplyJournal();  // refused: the journal keeps it all for the next write or start
  }
  if (textsAsked_) {
    textsAsked_ = window_->Renderer().MakeWaitingTexts(ms);
    if (textsAsked_) return true;
  }
  // At least one picture, then as many as fit in `ms`; a task this short delays a frame little.
  const double end = emscripten_get_now() + ms;
  do {
    if (unprepared_.empty()) return false;
    window_->Renderer().PreparePicture(unprepared_.back());
    unprepared_.pop_back();
  } while (emscripten_get_now() < end);
  return !unprepared_.empty();
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  if (gPage) gPage->SetHidden(e->hidden != 0);
  return EM_FALSE;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void*) {
  if (gPage) gPage->FitToPage();
  return EM_FALSE;
}

std::string gReply;  // the last answer handed to the page, kept until its next call

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void ricochet_set_online(int online) {
  if (gPage) gPage->SetOnline(online != 0);
}

EMSCRIPTEN_KEEPALIVE void ricochet_fit_page() {
  if (gPage) gPage->FitToPage();
}

// Work the page does between frames, for about `ms`: true while there is more to do.
EMSCRIPTEN_KEEPALIVE int ricochet_idle(double ms) { return gPage && gPage->Idle(ms) ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE void ricochet_quit() {
  if (gPage) gPage->Quit();
}

// The test hook: scenario lines as a JSON array; answers {"ok":true} or {"ok":false,"error":...}.
EMSCRIPTEN_KEEPALIVE const char* ricochet_run(const char* linesJson) {
  nlohmann::json reply = {{"ok", false}};
  const nlohmann::json lines = nlohmann::json::parse(linesJson, nullptr, false);
  if (!gPage) {
    reply["error"] = "the game has not opened";
  } else if (!lines.is_array() ||
             !std::all_of(lines.begin(), lines.end(), [](const auto& l) { return l.is_string(); })) {
    reply["error"] = "expected an array of scenario lines";
  } else {
    const std::string error = app::RunScenarioLines(*gPage, lines.get<std::vector<std::string>>());
    reply["ok"] = error.empty();
    if (!error.empty()) reply["error"] = "line " + error;
  }
  gReply = reply.dump();
  return gReply.c_str();
}

// The bytes of the file the player picked for the settings tab's import.
EMSCRIPTEN_KEEPALIVE int ricochet_picked_import(const char* bytes, int size) {
  return gPage && size >= 0 && gPage->TakePickedFile(std::string(bytes, static_cast<size_t>(size))) ? 1 : 0;
}

// A save file the player dropped on the page: it waits where the settings tab's import looks.
EMSCRIPTEN_KEEPALIVE int ricochet_offer_import(const char* text) {
  std::string error;
  return game::WriteFileAtomically(std::string("/save/") + game::kImportFileName, text, error) ? 1 : 0;
}

// The frame samples since the last call, as [[stepMs, frameMs, updateMs, saveMs, drawMs, afterMs], ...].
EMSCRIPTEN_KEEPALIVE const char* ricochet_frame_times() {
  nlohmann::json out = nlohmann::json::array();
  for (const FrameSample& f : gSamples) out.push_back({f.stepMs, f.frameMs, f.updateMs, f.saveMs, f.drawMs, f.afterMs});
  gSamples.clear();
  gReply = out.dump();
  return gReply.c_str();
}

// The desktop's dump, as JSON text.
EMSCRIPTEN_KEEPALIVE const char* ricochet_dump() {
  gReply = gPage ? app::Dump(*gPage).dump() : "null";
  return gReply.c_str();
}

}  // extern "C"

int main() {
  ricochet_keep_sdl_helpers();
  if (!ricochet_page_accepts_build(RICOCHET_WEB_BUILD_ID)) return 0;
  static Page page;
  std::string error;
  if (!page.Open(error)) {
    std::fprintf(stderr, "ricochet: %s\n", error.c_str());
    ricochet_page_notice(("The game cannot start: " + error).c_str());
    return 1;
  }
  gPage = &page;
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, &OnVisibility);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, &OnResize);
  ricochet_page_watch_size();
  // Frames come from requestAnimationFrame; main returns into the browser's event loop.
  emscripten_set_main_loop([] { gPage->Tick(); }, 0, 0);
  return 0;
}
