// SPDX-License-Identifier: MIT
#include "tools/sim/session.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

#include "game/fight_control.h"
#include "platform/scene/node.h"
#include "platform/scene/scene.h"
#include "progression/rebirth_state.h"

namespace sim {

// Runs the game inside this process and gives the Player its taps, holds and lookups. Build must
// succeed before anything else is used, because it creates the game and its controller. Frame is
// the normal way for time to pass: it runs the engine, then Watch notes wins, losses and rebirths
// and RecordRows writes a row for each full minute; GoAway jumps the clock instead. With a tap
// log, each action is written together with the frames since the last one, and EndLog has to be
// called to finish that log.
Session::Session(const Options& options, Result& result)
    : options_(options),
      result_(result),
      totalSeconds_(std::round(options.hours * 3600.0)),
      totalMinutes_(static_cast<int64_t>(std::ceil(totalSeconds_ / 60.0))) {}

// The controller pointer belongs to the game, so it is cleared before the game goes. The folder is
// removed last, with an error code, because a destructor must not throw.
Session::~Session() {
  fc_ = nullptr;
  game_.reset();  // its quit handler, while the services are still there
  if (timeService_) result_.tally.timeAnswers = timeService_->Answered();
  std::error_code ec;
  if (!scratch_.empty()) std::filesystem::remove_all(scratch_, ec);
}

// Sets up the services, the game, the tap log and the first frame, in that order. A time service
// that does not start is only noted in the result; the scratch folder, the log file and the game's
// start can fail the build.
bool Session::Build(std::string& error) {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string dir = (base / "ricochet-sim-XXXXXX").string();
  // mkdtemp writes the final name over the X characters in place, which is why it gets the
  // string's own buffer.
  if (!::mkdtemp(dir.data())) {
    error = "cannot make a scratch folder in " + base.string() + ": " + std::strerror(errno);
    return false;
  }
  // Set only once the folder exists, so the destructor never removes something that was not made
  // here.
  scratch_ = dir;

  game::Services services;
  services.store = &store_;
  services.settings = &settings_;
  services.seed = options_.seed;
  services.clock = options_.clock;
  services.language = "en";
  services.network = platform::Network::Local;
  services.eventLogPath = (scratch_ / "events.jsonl").string();

  if (options_.network) {
    timeService_ = std::make_unique<TimeService>();
    std::string why;
    if (timeService_->Start(why)) {
      settings_.timeServiceScheme = "http";
      settings_.timeServiceHost = "127.0.0.1:" + std::to_string(timeService_->Port());
      http_ = std::make_unique<platform::HttpClient>(2.0);
      services.http = http_.get();
      result_.networkNote = "served by the simulator's loopback time service, which answers the game's own clock";
    } else {
      timeService_.reset();
      result_.networkNote = "unavailable (" + why + "): the game played on without network time";
    }
  } else {
    result_.networkNote = "switched off (--no-network): the game played on without network time";
  }
  if (!http_) std::fprintf(stderr, "ricochet-sim: network time %s\n", result_.networkNote.c_str());

  // An answer is waited for in the frame that asked, so the same seed plays the same game
  // however fast the machine is.
  services.pollNetwork = [this] { WaitForAnswers(); };
  game_ = game::AssembleGame(services);

  if (!options_.logTaps.empty()) {
    taps_.open(options_.logTaps, std::ios::binary | std::ios::trunc);
    if (!taps_) {
      error = "cannot write " + options_.logTaps;
      return false;
    }
    char clock[64];
    // Seventeen significant digits bring a double back exactly, so a replay starts from the very
    // same clock.
    std::snprintf(clock, sizeof clock, "%.17g", options_.clock);
    taps_ << "# ricochet-sim --seed " << options_.seed << ": replay with a time server that gives the times served\n"
          << "#   ricochet-timeserver --port 0 --answers " << options_.logTaps << ".times\n"
          << "#   ricochet --headless --seed " << options_.seed
          << " --lang en --network-lockstep --settings S --script " << options_.logTaps << "\n"
          << "# where S names that server under [time_service] (host, scheme = \"http\") and has\n"
          << "# [device] network = \"local\", as the simulator's game has.\n"
          << "clock =" << clock << "\n";
    if (options_.prepare) Unreplayable("the save was prepared in-process before the start");
  }
  // Runs before Start, so the game finds the prepared save when it starts.
  if (options_.prepare) options_.prepare(store_);
  fc_ = game_->Start(error);
  if (!fc_) return false;
  Log("start");
  Frame();  // the controller's first frame
  lastStage_ = fc_->nowStage;
  return true;
}

// Writes the frames that have passed before the action itself, so a script waits just as long:
// three idle frames and a tap become "frames 3" and then the tap's line.
void Session::Log(const std::string& line) {
  if (!taps_.is_open()) return;
  if (pendingFrames_ > 0) taps_ << "frames " << pendingFrames_ << "\n";
  pendingFrames_ = 0;
  taps_ << line << "\n";
}

// Keeps the first reason only and does nothing when no log is being written.
void Session::Unreplayable(const std::string& why) {
  if (taps_.is_open() && unreplayable_.empty()) unreplayable_ = why;
}

// Writes the trailing frames, then the served times into a second file beside the log. That file
// is created even without a time service and is then empty. Without a log this succeeds at once.
bool Session::EndLog(std::string& error) {
  if (!taps_.is_open()) return true;
  if (pendingFrames_ > 0) taps_ << "frames " << pendingFrames_ << "\n";
  pendingFrames_ = 0;
  if (!unreplayable_.empty()) {
    taps_ << "# NOT REPLAYABLE: " << unreplayable_ << "\n";
    std::fprintf(stderr, "ricochet-sim: the tap log will not replay: %s\n", unreplayable_.c_str());
  }
  taps_.close();
  std::ofstream times(options_.logTaps + ".times", std::ios::binary | std::ios::trunc);
  if (timeService_)
    for (long long t : timeService_->Answers()) times << t << "\n";
  // Closing the log above flushes it and leaves a failure in the stream's state, so write errors
  // of both files show up here.
  if (!taps_ || !times.flush()) {
    error = "cannot write " + options_.logTaps + " or its .times";
    return false;
  }
  return true;
}

// Finds the shortest end of the node's path that leads the scene's search back to this same node.
// For A/B/C it tries C, then B/C, then the whole path. An empty result means that no name works.
std::string Session::ScriptName(platform::Node* node) {
  platform::Scene& scene = GetEngine().GetScene();
  const std::string path = node->Path();
  // Script lines separate their words by blanks, so a path that contains one cannot be written.
  if (path.find_first_of(" \t\r\n") != std::string::npos) return "";
  for (size_t pos = path.size();;) {
    pos = pos == 0 ? std::string::npos : path.rfind('/', pos - 1);
    const std::string tail = pos == std::string::npos ? path : path.substr(pos + 1);
    if (!tail.empty() && scene.Find(tail, true) == node) return tail;
    if (pos == std::string::npos) return "";
  }
}

// Holds up real time, not the game's clock, until no request is in flight. After three seconds it
// gives up and the game goes on without the answer.
void Session::WaitForAnswers() {
  if (!http_) return;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  http_->Poll();
  while (http_->InFlight() > 0 && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::microseconds(100));
    http_->Poll();
  }
}

void Session::Frame() {
  platform::Device& device = GetEngine().GetDevice();
  // The clock the frame is about to reach: what a request made during the frame is answered.
  if (timeService_) timeService_->SetNow(device.NowSeconds() + static_cast<double>(kFrame));
  GetEngine().Frame(kFrame, false);
  ++frames_;
  ++pendingFrames_;
  Watch();
  RecordRows(false);
}

// Sixty frames make a second, and the count is rounded to the nearest frame: 1.1 seconds are 66
// frames.
void Session::Seconds(double seconds) {
  for (int i = 0, n = static_cast<int>(std::lround(seconds * 60.0)); i < n; ++i) Frame();
}

// Jumps the clock while the game is paused, without running frames. The rows for the skipped
// minutes are written before the game resumes, so they show the state in which it was left.
void Session::GoAway(double seconds) {
  char line[64];
  std::snprintf(line, sizeof line, "away %.17g", seconds);
  Log(line);
  GetEngine().SetApplicationPaused(true);
  GetEngine().GetDevice().AdvanceClock(seconds);
  awaySeconds_ += seconds;
  RecordRows(true);
  GetEngine().SetApplicationPaused(false);
}

// Tells events apart by comparing with the previous frame. A higher stage is a boss win, a lower
// one a rebirth, and a boss fight that turns into a normal fight on the same stage is a loss. Each
// moment keeps the first minute at which it happened.
void Session::Watch() {
  FightControl& fc = *fc_;
  const int32_t stage = fc.nowStage;
  Moments& m = result_.moments;
  if (stage > lastStage_) {
    ++result_.tally.bossWins;
    lostStage = 0;
    lostPower = 0;
    const int64_t minute = MinuteNow();
    if (!m.firstBoss) m.firstBoss = minute;
    if (stage >= 300 && !m.stage300) m.stage300 = minute;
    if (stage >= 350 && !m.stage350) m.stage350 = minute;
    if (stage >= 1000 && !m.stage1000) m.stage1000 = minute;
  } else if (stage < lastStage_) {
    if (!m.firstRebirth) m.firstRebirth = MinuteNow();
    lostStage = 0;
    lostPower = 0;
  } else if (lastFight_ == BattleState::FightState::BossFight &&
             fc.fightState == BattleState::FightState::NormalFight) {
    ++result_.tally.bossLosses;
    // Player::BossRetryAllowed reads these two to decide when the boss is worth another try; a win
    // or a rebirth clears them.
    lostStage = stage;
    lostPower = fc.GetPowerPoint();
  }
  lastStage_ = stage;
  lastFight_ = fc.fightState;
}

void Session::RecordRows(bool away) {
  // A loop, because one jump can pass many minutes: ten minutes away give ten rows with the same
  // values. No row is written beyond the planned total.
  while (nextMinute_ <= totalMinutes_ && static_cast<double>(nextMinute_) * 60.0 <= SimSeconds()) {
    FightControl& fc = *fc_;
    Row r;
    r.minute = nextMinute_++;
    r.stage = fc.nowStage;
    r.coins = fc.coinNum;
    r.diamonds = fc.diamondNum;
    r.blueDiamonds = fc.blueDiamondNum;
    r.rebirthPoints = fc.rebirthPointNum;
    r.combatPower = fc.GetPowerPoint();
    // The hero present from the start is not part of heroAddLevel, so two bought heroes give a
    // count of 3.
    r.heroCount = 1 + fc.heroAddLevel;
    for (size_t i = 0; i < r.weaponLevels.size(); ++i) r.weaponLevels[i] = fc.GetWeaponLv(static_cast<int32_t>(i));
    r.rebirths = store_.GetInt(RebirthState::kRebirthTimes, 0);
    r.away = away;
    result_.rows.push_back(r);
  }
}

bool Session::Click(platform::Node* node) {
  // Refuses whatever a person could not tap, null included. A refused tap runs no frame and writes
  // no log line, so callers can simply try one button after another.
  if (!node || !node->IsAlive() || !node->ActiveInHierarchy() || !node->button) return false;
  if (taps_.is_open()) {
    const std::string name = ScriptName(node);
    if (name.empty()) Unreplayable("no script name finds the button " + node->Path());
    Log("click " + name);
    // Frame adds one to this below, which brings it back to zero, so the tap's own frame is not
    // written a second time.
    pendingFrames_ = -1;  // the script's click runs the frame below
  }
  // A tap is a press and a release over the button, handled in the next frame.
  platform::Input& input = GetEngine().GetInput();
  input.PressNode(node->Id());
  input.ReleaseNode(node->Id());
  input.ClickNode(node->Id());
  Frame();
  return true;
}

// Presses, lets the seconds pass and releases, which takes one more frame. The id is kept because
// the node may be destroyed during the hold.
bool Session::Hold(platform::Node* node, double seconds) {
  if (!node || !node->IsAlive() || !node->ActiveInHierarchy() || !node->button) return false;
  const uint64_t id = node->Id();
  std::string name;
  if (taps_.is_open()) {
    name = ScriptName(node);
    if (name.empty()) Unreplayable("no script name finds the button " + node->Path());
    Log("press " + name);
    pendingFrames_ = -1;  // the script's press runs the first frame of the hold
  }
  GetEngine().GetInput().PressNode(id);
  Seconds(seconds);
  if (taps_.is_open()) {
    // A replay finds the button again by name when it lets go, so the same name must still lead to
    // it at this point.
    platform::Node* still = GetEngine().GetScene().FindById(id);
    if (!still || !still->IsAlive() || !still->ActiveInHierarchy() || ScriptName(still) != name)
      Unreplayable("the held button " + name + " went away or changed during the hold");
    Log("let-go " + name);
    pendingFrames_ = -1;
  }
  platform::Input& input = GetEngine().GetInput();
  input.ReleaseNode(id);
  input.ClickNode(id);
  Frame();
  return true;
}

// Remembers node ids by name, to avoid searching the scene each time. A remembered node that has
// died is searched for again, and a name that is not found is not remembered, so it can turn up
// later. The result may be inactive; Shown filters that.
platform::Node* Session::Named(std::string_view name) {
  platform::Scene& scene = GetEngine().GetScene();
  const std::string key(name);
  if (auto it = named_.find(key); it != named_.end())
    if (platform::Node* n = scene.FindById(it->second); n && n->IsAlive()) return n;
  platform::Node* n = scene.Find(name);
  if (n) named_[key] = n->Id();
  return n;
}

platform::Node* Session::Shown(std::string_view name) {
  platform::Node* n = Named(name);
  return n && n->ActiveInHierarchy() ? n : nullptr;
}

}  // namespace sim
