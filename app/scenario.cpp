#include "app/scenario.h"

#include <charconv>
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
#include "app/runtime.h"
#include "platform/scene/engine.h"
#include "platform/net/http.h"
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

void RunFrames(Runtime& rt, long n) {
  for (long i = 0; i < n; ++i) rt.Frame(kFrameTime, false);
}

}  // namespace

int RunScenario(Runtime& rt, const std::string& scriptPath) {
  // A folder or a device would read as nothing or for ever, a named pipe would block.
  std::error_code kindError;
  if (std::filesystem::exists(scriptPath, kindError) &&
      !std::filesystem::is_regular_file(scriptPath, kindError)) {
    std::fprintf(stderr, "%s: the script is not a regular file\n", scriptPath.c_str());
    return 1;
  }
  std::ifstream in(scriptPath);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read the script\n", scriptPath.c_str());
    return 1;
  }
  std::string line;
  int lineNo = 0;
  auto fail = [&](const std::string& why) {
    std::fprintf(stderr, "%s:%d: %s\n", scriptPath.c_str(), lineNo, why.c_str());
    return 1;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    std::vector<std::string> w = Split(line);
    if (w.empty() || w[0][0] == '#') continue;
    const std::string& cmd = w[0];

    if (cmd == "set-int" || cmd == "set-text") {
      if (rt.Started()) return fail(cmd + " must come before start");
      // The text may be empty ("set-text K" stores ""), an integer may not.
      if (w.size() < (cmd == "set-int" ? 3u : 2u)) return fail("usage: " + cmd + " KEY VALUE");
      if (cmd == "set-int") {
        int32_t v = 0;
        if (w.size() != 3 || !ParseNumber(w[2], v)) return fail("set-int needs a 32-bit integer value");
        rt.Store().SetInt(w[1], v);
      } else {
        rt.Store().SetString(w[1], Rest(line, 2));
      }
    } else if (cmd == "start") {
      if (w.size() != 1) return fail("start takes no arguments");
      if (rt.Started()) return fail("the game is already started");
      std::string error;
      if (!rt.StartGame(error)) return fail(error);
    } else if (cmd == "frames" || cmd == "seconds") {
      if (!rt.Started()) return fail(cmd + " needs a started game (add 'start' first)");
      if (w.size() != 2) return fail("usage: " + cmd + " N");
      long frames = 0;
      if (cmd == "frames") {
        if (!ParseNumber(w[1], frames) || frames < 0) return fail("frames needs a whole number >= 0");
      } else {
        double s = 0;
        if (!ParseNumber(w[1], s) || !std::isfinite(s) || s < 0 || s > 1e7) return fail("seconds needs a number of seconds >= 0");
        frames = std::lround(s * 60.0);
      }
      RunFrames(rt, frames);
    } else if (cmd == "click" || cmd == "press" || cmd == "release") {
      if (!rt.Started()) return fail(cmd + " needs a started game");
      if (w.size() != 2) return fail("usage: " + cmd + " NAME");
      platform::Node* n = rt.GetEngine().GetScene().Find(w[1], true);
      if (n && !n->ActiveInHierarchy()) n = nullptr;
      if (!n) return fail("no active node named '" + w[1] + "'");
      if (!n->button) return fail("'" + w[1] + "' is not a button");
      platform::Input& input = rt.GetEngine().GetInput();
      if (cmd == "click") {
        // A click is a press and a release over the button, handled in the next frame.
        input.PressNode(n->Id());
        input.ReleaseNode(n->Id());
        input.ClickNode(n->Id());
      } else if (cmd == "press") {
        input.PressNode(n->Id());
      } else {
        input.ReleaseNode(n->Id());
      }
      RunFrames(rt, 1);
    } else if (cmd == "wheel") {
      if (!rt.Started()) return fail("wheel needs a started game");
      double steps = 0;
      if (w.size() != 3 || !ParseNumber(w[2], steps) || !std::isfinite(steps) || std::fabs(steps) > 1000)
        return fail("usage: wheel NAME STEPS (positive scrolls towards the list's start)");
      platform::Node* n = rt.GetEngine().GetScene().Find(w[1], true);
      if (n && !n->ActiveInHierarchy()) n = nullptr;
      if (!n) return fail("no active node named '" + w[1] + "'");
      // Over the node's middle, as a mouse wheel there would be.
      rt.GetEngine().GetInput().Wheel(n->WorldPosition(), static_cast<float>(steps));
      RunFrames(rt, 1);
    } else if (cmd == "clock") {
      if (w.size() != 2 || w[1].size() < 2 || (w[1][0] != '+' && w[1][0] != '=')) return fail("usage: clock +S | clock =T");
      double v = 0;
      if (!ParseNumber(w[1].substr(1), v) || !std::isfinite(v)) return fail("clock needs a number of seconds");
      platform::Device& d = rt.GetEngine().GetDevice();
      const double now = d.NowSeconds();
      const double target = w[1][0] == '+' ? now + v : v;
      // The game keeps times as 32-bit Unix seconds.
      if (!(target >= 0 && target <= kLatestClock))
        return fail("the clock must stay between 0 and " + std::to_string(static_cast<long long>(kLatestClock)) + " Unix seconds");
      if (!d.HasFixedClock()) d.SetFixedClock(now);
      if (w[1][0] == '+')
        d.AdvanceClock(v);
      else
        d.SetFixedClock(v);
    } else if (cmd == "screenshot") {
      if (w.size() < 2) return fail("usage: screenshot FILE");
      std::string error;
      MakeParent(Rest(line, 1));
      if (!rt.Screenshot(Rest(line, 1), error)) return fail(error);
    } else if (cmd == "dump") {
      if (w.size() < 2) return fail("usage: dump FILE");
      std::string path = Rest(line, 1);
      MakeParent(path);
      std::ofstream out(path);
      if (!out) return fail("cannot write " + path);
      // A stored text need not be UTF-8 (a tool may have written it); it is shown with the bad
      // bytes replaced rather than stopping the dump.
      out << Dump(rt).dump(1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
      if (!out.flush()) return fail("cannot write " + path);
    } else if (cmd == "wait-network") {
      if (w.size() != 1) return fail("wait-network takes no arguments");
      // Headless frames outrun the network: run frames until every request has been answered
      // (a real-time limit keeps a hung service from hanging the script).
      if (!rt.Started()) return fail("wait-network needs a started game");
      platform::HttpClient* http = rt.GetEngine().http;
      const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(15);
      while (http && http->InFlight() > 0 && std::chrono::steady_clock::now() < limit) {
        RunFrames(rt, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      if (http && http->InFlight() > 0) return fail("the network did not answer within 15 seconds");
      RunFrames(rt, 1);  // the answer's routine step
    } else if (cmd == "quit") {
      if (w.size() != 1) return fail("quit takes no arguments");
      return 0;
    } else {
      return fail("unknown command '" + cmd + "'");
    }
  }
  return 0;
}

}  // namespace app
