// SPDX-License-Identifier: MIT
#include "app/scenario.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <iterator>
#include <chrono>
#include <thread>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "app/dump.h"
#include "app/game_host.h"
#include "platform/base/printable.h"
#include "platform/scene/engine.h"
#include "platform/net/http_service.h"
#include "platform/scene/node.h"
#include "platform/store/store.h"

namespace app {

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr double kLatestClock = 2147483647.0;

template <class T>
bool ParseNumber(const std::string& s, T& out) {
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && ptr == s.data() + s.size() && !s.empty();
}

// A script may write into a folder that does not exist yet ("dump out/after.json").
void MakeParent(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  std::error_code ec;
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
}

std::vector<std::string> Split(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

// Everything after the first `skip` words, with inner spaces kept (texts may contain them).
std::string Rest(const std::string& line, int skip) {
  size_t pos = 0;
  for (int i = 0; i < skip; ++i) {
    pos = line.find_first_not_of(" \t", pos);
    pos = line.find_first_of(" \t", pos);
    if (pos == std::string::npos) return "";
  }
  pos = line.find_first_not_of(" \t", pos);
  if (pos == std::string::npos) return "";
  size_t end = line.find_last_not_of(" \t\r");
  return line.substr(pos, end - pos + 1);
}

const std::atomic<int>* gStopSignal = nullptr;

int StopSignal() { return gStopSignal ? gStopSignal->load(std::memory_order_relaxed) : 0; }

// A signal ends the run between two frames, never inside one.
void RunFrames(GameHost& rt, long n) {
  for (long i = 0; i < n && StopSignal() == 0; ++i) rt.Frame(kFrameTime, false);
}

// One line of the script being carried out.
struct Line {
  GameHost& rt;
  const std::string& text;
  const std::vector<std::string>& words;
  bool quit = false;  // set by "quit": the script ends here, successfully
};

// The active node a command names (by name or '/'-separated path tail), or null with `error`.
platform::Node* ActiveNode(Line& l, const std::string& name, std::string& error) {
  platform::Node* n = l.rt.GetEngine().GetScene().Find(name, true);
  if (n && !n->ActiveInHierarchy()) n = nullptr;
  if (!n) error = "no active node named '" + platform::Printable(name) + "'";
  return n;
}

// Each command returns its error, or "" when it was carried out.
std::string SetValue(Line& l) {
  const std::vector<std::string>& w = l.words;
  if (w[0] == "set-int") {
    int32_t v = 0;
    if (w.size() != 3 || !ParseNumber(w[2], v)) return "set-int needs a 32-bit integer value";
    l.rt.Store().SetInt(w[1], v);
  } else {
    l.rt.Store().SetString(w[1], Rest(l.text, 2));
  }
  return "";
}

std::string Start(Line& l) {
  if (l.rt.Started()) return "the game is already started";
  std::string error;
  return l.rt.StartGame(error) ? "" : error;
}

std::string Frames(Line& l) {
  const std::vector<std::string>& w = l.words;
  long frames = 0;
  if (w[0] == "frames") {
    if (!ParseNumber(w[1], frames) || frames < 0) return "frames needs a whole number >= 0";
  } else {
    double s = 0;
    if (!ParseNumber(w[1], s) || !std::isfinite(s) || s < 0 || s > 1e7) return "seconds needs a number of seconds >= 0";
    frames = std::lround(s * 60.0);
  }
  RunFrames(l.rt, frames);
  return "";
}

std::string Button(Line& l) {
  const std::vector<std::string>& w = l.words;
  std::string error;
  platform::Node* n = ActiveNode(l, w[1], error);
  if (!n) return error;
  if (!n->button) return "'" + platform::Printable(w[1]) + "' is not a button";
  platform::Input& input = l.rt.GetEngine().GetInput();
  if (w[0] == "click") {
    // A click is a press and a release over the button, handled in the next frame.
    input.PressNode(n->Id());
    input.ReleaseNode(n->Id());
    input.ClickNode(n->Id());
  } else if (w[0] == "press") {
    input.PressNode(n->Id());
  } else if (w[0] == "let-go") {
    // The end of a long press: let go over the button, which is also its click.
    input.ReleaseNode(n->Id());
    input.ClickNode(n->Id());
  } else {
    input.ReleaseNode(n->Id());
  }
  RunFrames(l.rt, 1);
  // The quit question's "Quit" ends the script as the window would close.
  if (l.rt.GetEngine().QuitRequested()) l.quit = true;
  return "";
}

// The keys the window hands to the game (Esc, M), through the same input queue.
std::string Key(Line& l) {
  const std::string& which = l.words[1];
  platform::Input::Key key;
  if (which == "back")
    key = platform::Input::Key::Back;
  else if (which == "mute")
    key = platform::Input::Key::Mute;
  else
    return "usage: key back|mute";
  l.rt.GetEngine().GetInput().PressKey(key);
  RunFrames(l.rt, 1);
  return "";
}

std::string Wheel(Line& l) {
  const std::vector<std::string>& w = l.words;
  double steps = 0;
  if (!ParseNumber(w[2], steps) || !std::isfinite(steps) || std::fabs(steps) > 1000)
    return "usage: wheel NAME STEPS (positive scrolls towards the list's start)";
  std::string error;
  platform::Node* n = ActiveNode(l, w[1], error);
  if (!n) return error;
  // Over the node's middle, as a mouse wheel there would be.
  l.rt.GetEngine().GetInput().Wheel(n->WorldPosition(), static_cast<float>(steps));
  RunFrames(l.rt, 1);
  return "";
}

std::string Clock(Line& l) {
  const std::string& arg = l.words[1];
  if (arg.size() < 2 || (arg[0] != '+' && arg[0] != '=')) return "usage: clock +S | clock =T";
  double v = 0;
  if (!ParseNumber(arg.substr(1), v) || !std::isfinite(v)) return "clock needs a number of seconds";
  platform::Device& d = l.rt.GetEngine().GetDevice();
  const double now = d.NowSeconds();
  const double target = arg[0] == '+' ? now + v : v;
  // The game keeps times as 32-bit Unix seconds.
  if (!(target >= 0 && target <= kLatestClock))
    return "the clock must stay between 0 and " + std::to_string(static_cast<long long>(kLatestClock)) +
           " Unix seconds";
  if (!d.HasFixedClock()) d.SetFixedClock(now);
  if (arg[0] == '+')
    d.AdvanceClock(v);
  else
    d.SetFixedClock(v);
  return "";
}

std::string Away(Line& l) {
  double v = 0;
  if (!ParseNumber(l.words[1], v) || !std::isfinite(v) || v < 0) return "away needs a number of seconds >= 0";
  platform::Engine& e = l.rt.GetEngine();
  platform::Device& d = e.GetDevice();
  if (!(d.NowSeconds() + v <= kLatestClock)) return "the clock must stay below 2038";
  // The game goes to the background, the clock moves on with no frame run, and it comes back.
  e.SetApplicationPaused(true);
  if (!d.HasFixedClock()) d.SetFixedClock(d.NowSeconds());
  d.AdvanceClock(v);
  e.SetApplicationPaused(false);
  return "";
}

std::string Screenshot(Line& l) {
  const std::string path = Rest(l.text, 1);
  std::string error;
  MakeParent(path);
  return l.rt.Screenshot(path, error) ? "" : error;
}

std::string DumpTo(Line& l) {
  const std::string path = Rest(l.text, 1);
  MakeParent(path);
  std::ofstream out(path);
  if (!out) return "cannot write " + platform::Printable(path);
  // A stored text need not be UTF-8 (a tool may have written it); it is shown with the bad
  // bytes replaced rather than stopping the dump.
  out << Dump(l.rt).dump(1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  return out.flush() ? "" : "cannot write " + platform::Printable(path);
}

std::string WaitNetwork(Line& l) {
  // Headless frames outrun the network: run frames until every request has been answered
  // (a real-time limit keeps a hung service from hanging the script).
  if (!l.rt.Started()) return "wait-network needs a started game";
  platform::HttpService* http = l.rt.GetEngine().http;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (http && http->InFlight() > 0 && std::chrono::steady_clock::now() < limit && StopSignal() == 0) {
    RunFrames(l.rt, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (StopSignal() != 0) return "";  // the script's loop says so
  if (http && http->InFlight() > 0) return "the network did not answer within 15 seconds";
  RunFrames(l.rt, 1);  // the answer's routine step
  return "";
}

std::string Quit(Line& l) {
  l.quit = true;
  return "";
}

enum class When { Always, BeforeStart, Started };

struct Command {
  const char* name;
  When when;                  // checked before the words
  size_t minWords, maxWords;  // the command included
  const char* usage;          // the error when the number of words is off
  std::string (*run)(Line&);
};

constexpr size_t kAny = static_cast<size_t>(-1);

// The text may be empty ("set-text K" stores ""), an integer may not.
const Command kCommands[] = {
    {"set-int", When::BeforeStart, 3, kAny, "usage: set-int KEY VALUE", SetValue},
    {"set-text", When::BeforeStart, 2, kAny, "usage: set-text KEY VALUE", SetValue},
    {"start", When::Always, 1, 1, "start takes no arguments", Start},
    {"frames", When::Started, 2, 2, "usage: frames N", Frames},
    {"seconds", When::Started, 2, 2, "usage: seconds N", Frames},
    {"click", When::Started, 2, 2, "usage: click NAME", Button},
    {"press", When::Started, 2, 2, "usage: press NAME", Button},
    {"release", When::Started, 2, 2, "usage: release NAME", Button},
    {"key", When::Started, 2, 2, "usage: key back|mute", Key},
    {"let-go", When::Started, 2, 2, "usage: let-go NAME", Button},
    {"away", When::Started, 2, 2, "usage: away S", Away},
    {"wheel", When::Started, 3, 3, "usage: wheel NAME STEPS (positive scrolls towards the list's start)", Wheel},
    {"clock", When::Always, 2, 2, "usage: clock +S | clock =T", Clock},
    {"screenshot", When::Always, 2, kAny, "usage: screenshot FILE", Screenshot},
    {"dump", When::Always, 2, kAny, "usage: dump FILE", DumpTo},
    // Its words are checked before the game: "wait-network x" is a wrong line wherever it is.
    {"wait-network", When::Always, 1, 1, "wait-network takes no arguments", WaitNetwork},
    {"quit", When::Always, 1, 1, "quit takes no arguments", Quit},
};

// "" when every line ran (or a signal stopped the run: `stoppedBy` says which), else "LINE: reason".
std::string RunLines(GameHost& rt, const std::vector<std::string>& lines, int& stoppedAt, int& stoppedBy) {
  int lineNo = 0;
  auto fail = [&](const std::string& why) { return std::to_string(lineNo) + ": " + why; };
  auto stopped = [&] {
    stoppedAt = lineNo;
    stoppedBy = StopSignal();
    return std::string();
  };
  for (const std::string& text : lines) {
    if (StopSignal() != 0) return stopped();
    ++lineNo;
    const std::vector<std::string> w = Split(text);
    if (w.empty() || w[0][0] == '#') continue;
    const std::string& name = w[0];
    const Command* command =
        std::find_if(std::begin(kCommands), std::end(kCommands), [&](const Command& c) { return name == c.name; });
    if (command == std::end(kCommands)) return fail("unknown command '" + platform::Printable(name) + "'");
    if (command->when == When::BeforeStart && rt.Started()) return fail(name + " must come before start");
    if (command->when == When::Started && !rt.Started())
      return fail(name + " needs a started game (add 'start' first)");
    if (w.size() < command->minWords || w.size() > command->maxWords) return fail(command->usage);
    Line line{rt, text, w};
    if (const std::string error = command->run(line); !error.empty()) return fail(error);
    if (StopSignal() != 0) return stopped();
    if (line.quit) return "";
  }
  if (StopSignal() != 0) return stopped();
  return "";
}

}  // namespace

std::string RunScenarioLines(GameHost& rt, const std::vector<std::string>& lines) {
  gStopSignal = nullptr;
  int stoppedAt = 0, stoppedBy = 0;
  return RunLines(rt, lines, stoppedAt, stoppedBy);
}

int RunScenario(GameHost& rt, const std::string& scriptPath, const std::atomic<int>* stopSignal) {
  gStopSignal = stopSignal;
  // A folder or a device would read as nothing or for ever, a named pipe would block.
  std::error_code kindError;
  if (std::filesystem::exists(scriptPath, kindError) && !std::filesystem::is_regular_file(scriptPath, kindError)) {
    std::fprintf(stderr, "%s: the script is not a regular file\n", scriptPath.c_str());
    return 1;
  }
  std::ifstream in(scriptPath);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read the script\n", scriptPath.c_str());
    return 1;
  }
  std::vector<std::string> lines;
  for (std::string text; std::getline(in, text);) lines.push_back(std::move(text));
  int stoppedAt = 0, stoppedBy = 0;
  const std::string error = RunLines(rt, lines, stoppedAt, stoppedBy);
  if (stoppedBy != 0) {
    std::fprintf(stderr, "%s:%d: stopped by signal %d\n", scriptPath.c_str(), stoppedAt, stoppedBy);
    return 128 + stoppedBy;
  }
  if (error.empty()) return 0;
  std::fprintf(stderr, "%s:%s\n", platform::Printable(scriptPath).c_str(), error.c_str());
  return 1;
}

}  // namespace app
