// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <string>
#include <vector>

namespace app {
class GameHost;

// Runs a scenario script, one command a line:
//   set-int KEY V | set-text KEY V   seed the store (before start)
//   start                            build the game; its first frame runs with the next frames
//   frames N | seconds S             run N frames, or S seconds of 1/60 s frames
//   click NAME | press NAME | release NAME   a button by node name or '/'-separated path tail
//   wheel NAME STEPS                 the mouse wheel over a node (positive towards a list's start)
//   clock +S | clock =T              move the device clock
//   wait-network                     run frames until every request in flight is answered
//   screenshot FILE | dump FILE | quit
// Blank lines and lines starting with '#' are skipped. Returns 0, or 1 with a message naming the
// line on stderr. When `stopSignal` turns non-zero (a signal handler sets it) the run stops before
// the next frame, even inside a long `seconds`, and returns 128 + that signal.
int RunScenario(GameHost& runtime, const std::string& scriptPath, const std::atomic<int>* stopSignal = nullptr);
// The same for lines already read (the page's test hook): "" when they all ran, else
// "LINE: reason" with LINE counted from 1.
std::string RunScenarioLines(GameHost& runtime, const std::vector<std::string>& lines);
}  // namespace app
