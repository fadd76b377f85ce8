// SPDX-License-Identifier: MIT
#include "tools/sim/sim.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "ricochet_version.h"
#include "platform/scene/scene.h"
#include "progression/offline_reward.h"
#include "tools/sim/player.h"
#include "tools/sim/session.h"

namespace sim {

namespace {

// Turns a command line into one simulated game and its reports. Main has ParseArgs check the flags
// into Options, then hands them with the chosen Strategy to Run, which steps a Session through
// game time, lets a Player act at intervals and fills Result. WriteOutputs comes last, since it
// reads that Result for the CSV, the summary and the plot. A failure that ends the command travels
// up with its reason in `error`, which Main prints; a plot that cannot be drawn costs just a
// notice on stderr.
constexpr double kMaxHours = 24.0 * 365;

// The whole text must be one number: strtod leaves `end` at the first character it did not read,
// so "12h" stops at the h and is refused, and an empty text leaves `end` at its start. strtod also
// reads "inf" and "nan" and turns "1e999" into infinity, hence the isfinite test. `out` is written
// even when the result is false.
bool ParseDouble(const char* text, double& out) {
  char* end = nullptr;
  out = std::strtod(text, &end);
  return end != text && *end == '\0' && std::isfinite(out);
}

// The first character must be a digit because strtoull skips leading spaces and takes a minus
// sign, which would turn "-1" into 18446744073709551615. errno is cleared first, as strtoull sets
// it on overflow but does not reset it on success.
bool ParseUnsigned(const char* text, uint64_t& out) {
  if (*text < '0' || *text > '9') return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtoull(text, &end, 10);
  return end != text && *end == '\0' && errno == 0;
}

// Counts the calling thread alone, so work done on other threads does not show. A single reading
// means little; Run takes the difference of two.
double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

std::string Usage() {
  std::string names;
  for (const Strategy& s : Strategies()) names += (names.empty() ? "" : ", ") + s.name;
  return "usage: ricochet-sim --hours H --strategy NAME --seed N --out DIR [--clock T] [--no-network] [--no-plot]\n"
         "                    [--log-taps FILE]\n"
         "                    [--version] [--help]\n"
         "  --hours H      simulated hours (fractional allowed), away periods included\n"
         "  --strategy S   one of: " +
         names +
         "\n"
         "  --seed N       seed of the game's random source\n"
         "  --out DIR      folder for progress.csv, summary.txt and progress.png\n"
         "  --clock T      the device clock at the start, Unix seconds (default 1766448000)\n"
         "  --no-network   play without network time (offline rewards, golden weapon, world boss fail)\n"
         "  --no-plot      do not draw progress.png even when gnuplot is there\n"
         "  --log-taps F   write the run as a scenario script F (and the network times served as F.times)\n"
         "                 that ricochet --headless --network-lockstep replays to the same state\n";
}

// Checks run one after another and the first fault is the one reported. The texts are optionals so
// that a flag left out can be told from one given an empty value.
std::optional<Options> ParseArgs(int argc, const char* const* argv, std::string& error) {
  Options o;
  CLI::App cli("The balance simulator", "ricochet-sim");
  cli.set_help_flag();  // Main answers --help and --version before parsing
  // Values are taken as text and checked here, with the simulator's own words for each fault.
  std::optional<std::string> hours, strategy, seed, out, clock, logTaps;
  cli.add_option("--hours", hours);
  cli.add_option("--strategy", strategy);
  cli.add_option("--seed", seed);
  cli.add_option("--out", out);
  cli.add_option("--clock", clock);
  cli.add_option("--log-taps", logTaps);
  bool noNetwork = false, noPlot = false;
  cli.add_flag("--no-network", noNetwork);
  cli.add_flag("--no-plot", noPlot);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ExtrasError& e) {
    // ExtrasError is itself a ParseError, so this handler has to stand before the general one or
    // it would not be reached.
    error = "unknown flag: " + std::string(e.what());
    return std::nullopt;
  } catch (const CLI::ParseError& e) {
    error = e.what();
    return std::nullopt;
  }
  o.network = !noNetwork;
  o.plot = !noPlot;
  if (!hours || !strategy || !seed || !out) {
    error = "--hours, --strategy, --seed and --out are all needed";
    return std::nullopt;
  }
  // The limit is 24 * 365 = 8760 hours, itself allowed. The parse comes first, so the comparisons
  // see a finite number.
  if (!ParseDouble(hours->c_str(), o.hours) || !(o.hours > 0) || o.hours > kMaxHours) {
    error = "--hours needs a number of hours above 0 (at most a year)";
    return std::nullopt;
  }
  // Main dereferences the result of FindStrategy without a test and relies on this check for it.
  if (!FindStrategy(*strategy)) {
    error = "unknown strategy '" + *strategy + "'";
    return std::nullopt;
  }
  o.strategy = *strategy;
  if (!ParseUnsigned(seed->c_str(), o.seed)) {
    error = "--seed needs a whole number >= 0";
    return std::nullopt;
  }
  o.outDir = *out;
  if (logTaps) {
    if (logTaps->empty()) {
      error = "--log-taps needs a file";
      return std::nullopt;
    }
    o.logTaps = *logTaps;
  }
  if (o.outDir.empty()) {
    error = "--out needs a folder";
    return std::nullopt;
  }
  // Without --clock the default in Options stands and nothing is checked here.
  if (clock && (!ParseDouble(clock->c_str(), o.clock) || o.clock < 0)) {
    error = "--clock needs Unix seconds >= 0";
    return std::nullopt;
  }
  // The game keeps times as 32-bit Unix seconds: the whole run must stay inside them.
  if (o.clock + o.hours * 3600 > 2147483647.0) {
    error = "--clock and --hours run past the last 32-bit Unix second (2038)";
    return std::nullopt;
  }
  return o;
}

// Each turn of the loop does one thing, in this order of precedence: go away if that is due, look
// and act if that is due, or else run a single frame. All times are compared in simulated seconds,
// which include the time away.
bool Run(const Options& options, const Strategy& strategy, Result& result, std::string& error) {
  std::chrono::steady_clock::time_point begin, end;
  double cpuBegin = 0, cpuEnd = 0;
  {
    Session session(options, result);
    if (!session.Build(error)) return false;
    begin = std::chrono::steady_clock::now();
    cpuBegin = ThreadCpuSeconds();
    Player player(session, strategy, result.tally);
    const double away = strategy.awayHours * 3600.0;
    // Measured from the start of one absence to the start of the next, so it has to exceed the
    // absence itself. With 8 hours away every 4 hours, it becomes 28800 + 60 = 28860 s instead of
    // 14400.
    const double every = std::max(strategy.everyHours * 3600.0, away + 60.0);
    // A negative time marks a strategy that stays in the game; the loop tests for it before
    // comparing. The zero in `nextLook` below makes the first look come before the first frame of
    // the loop.
    double nextAway = away > 0 ? strategy.firstAwayHour * 3600.0 : -1;
    double nextLook = 0, lastLook = -1;
    while (!session.Over()) {
      if (nextAway >= 0 && session.SimSeconds() >= nextAway) {
        // The player looks once more as the session ends, before closing the game: what its
        // last minutes brought (a rebirth's stage, say) is not left waiting for hours.
        if (lastLook < nextAway) {
          player.Act();
          ++result.tally.looks;
        }
        // Cut to what is left of the run: with 10 hours simulated and 8 hours away from hour 8,
        // the absence lasts 2 hours.
        session.GoAway(std::min(away, session.TotalSeconds() - session.SimSeconds()));
        ++result.tally.awayPeriods;
        // Counted from the planned start, not the actual one, so a late departure does not push
        // back all the later ones.
        nextAway += every;
        if (session.Over()) break;
        // Back in the game: the offline check asks the network time within a few seconds.
        platform::Node* area = session.Named("offLineArea");
        // Waits at most 5 s of game time, or 300 frames, and stops early once the view is there.
        // The result is ignored because play goes on either way; a null `area` just uses up the
        // wait.
        session.RunUntil([&] { return area && area->GetBehaviourInChildren<OffLine>() != nullptr; }, 5);
        // Drops the old schedule, so the player looks right after the return.
        nextLook = session.SimSeconds();
      }
      if (session.SimSeconds() >= nextLook) {
        lastLook = session.SimSeconds();
        player.Act();
        ++result.tally.looks;
        nextLook += strategy.checkSeconds;
        // Looks missed while acting are not made up. With a look every 5 s, one due at 100 s that
        // ends at 112 s would leave the next at 105 s; it is moved to 112 s.
        if (nextLook < session.SimSeconds()) nextLook = session.SimSeconds();
        // Goes back to the top so that the end of the run and a due absence are tested again
        // before more time passes.
        continue;
      }
      session.Frame();
    }
    // Read before the log is finished, the callback runs and the session is torn down, so none of
    // these counts as play; Build is left out in the same way at the start.
    end = std::chrono::steady_clock::now();
    cpuEnd = ThreadCpuSeconds();
    result.playedSeconds = session.PlayedSeconds();
    if (!session.EndLog(error)) return false;
    // Has to run inside this block: the game and the store it is given belong to the session,
    // which is destroyed at the closing brace.
    if (options.finish) options.finish(session.Fc(), session.Store());
  }
  result.realSeconds = std::chrono::duration<double>(end - begin).count();
  result.cpuSeconds = cpuEnd - cpuBegin;
  return true;
}

// ---- Outputs ----

std::string CsvText(const std::vector<Row>& rows) {
  std::string out =
      "minute,stage,coins,diamonds,blue_diamonds,rebirth_points,combat_power,hero_count,weapon_levels,rebirths\n";
  char line[512];
  for (const Row& r : rows) {
    std::string levels;
    // Joined with semicolons so that the six levels stay in one comma-separated column.
    for (size_t i = 0; i < r.weaponLevels.size(); ++i) levels += (i ? ";" : "") + std::to_string(r.weaponLevels[i]);
    // At their widest the fields come to under 250 characters, so `line` does not cut a row short.
    // A new column should keep within its 512.
    std::snprintf(line, sizeof line, "%lld,%d,%lld,%lld,%lld,%lld,%.6g,%d,%s,%d\n", static_cast<long long>(r.minute),
                  r.stage, static_cast<long long>(r.coins), static_cast<long long>(r.diamonds),
                  static_cast<long long>(r.blueDiamonds), static_cast<long long>(r.rebirthPoints), r.combatPower,
                  r.heroCount, levels.c_str(), r.rebirths);
    out += line;
  }
  return out;
}

namespace {

// Hours do not wrap at a day: minute 125 gives "2:05" and minute 1500 gives "25:00".
std::string Clock(int64_t minute) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lld:%02lld", static_cast<long long>(minute / 60),
                static_cast<long long>(minute % 60));
  return buf;
}

std::string Moment(const std::optional<int64_t>& minute) {
  return minute ? "minute " + std::to_string(*minute) + " (" + Clock(*minute) + ")" : "not reached";
}

// The longest run of minutes without a stage change: from the minute of one change to the last
// minute before the next. With `playedOnly`, minutes away are left out altogether, so the span
// is how long the player watched the stage stand still.
struct Stall {
  int64_t from = 0, to = 0, minutes = 0;
  int32_t stage = 0;
};

// Counts the rows after the first of a span, so stages 5, 5, 5, 6 at minutes 1 to 4 give from 1,
// to 3 and 2 minutes. When away rows are skipped a span can reach across an absence, and `to`
// minus `from` is then more than `minutes`. Of equal spans the earliest is kept, and no rows give
// all zeros.
Stall LongestStall(const std::vector<Row>& rows, bool playedOnly) {
  Stall best, current;
  int32_t last = -1;
  for (const Row& r : rows) {
    if (playedOnly && r.away) continue;
    // A rise ends a span; so does the fall of a rebirth, which starts the climb again.
    if (last < 0 || r.stage != last) {
      current = {r.minute, r.minute, 0, r.stage};
    } else {
      current.to = r.minute;
      ++current.minutes;
    }
    if (current.minutes > best.minutes) best = current;
    last = r.stage;
  }
  return best;
}

}  // namespace

std::string SummaryText(const Options& options, const Strategy& strategy, const Result& result) {
  std::ostringstream out;
  const Tally& t = result.tally;
  const Moments& m = result.moments;
  out << "strategy: " << strategy.name << " (" << strategy.summary << ")\n";
  out << "simulated: " << options.hours << " h (" << result.rows.size() << " minutes), seed " << options.seed
      << ", played " << result.playedSeconds / 3600.0 << " h, away " << t.awayPeriods << " times\n";
  char speed[128];
  // The speed leaves out time away: 36000 s played in 50 s of real time is 720 x. A zero real time
  // prints 0 instead of dividing by it.
  std::snprintf(
      speed, sizeof speed, "real time: %.1f s (%.0f x real time over the played hours; %.1f s of processor time)\n",
      result.realSeconds, result.realSeconds > 0 ? result.playedSeconds / result.realSeconds : 0.0, result.cpuSeconds);
  out << speed;
  out << "network time: " << result.networkNote << "; " << t.timeAnswers << " answers, " << t.networkAsks
      << " views that needed it, " << t.networkFailures << " of them failed\n\n";

  out << "key moments\n";
  out << "  first boss beaten:  " << Moment(m.firstBoss) << "\n";
  out << "  stage 300 (golden): " << Moment(m.stage300) << "\n";
  out << "  stage 350 (world boss, rebirth slot): " << Moment(m.stage350) << "\n";
  out << "  stage 1000:         " << Moment(m.stage1000) << "\n";
  out << "  first rebirth:      " << Moment(m.firstRebirth) << "\n";
  // Guards the back() below, which is undefined on an empty vector.
  if (!result.rows.empty()) {
    for (bool played : {false, true}) {
      const Stall s = LongestStall(result.rows, played);
      out << (played ? "  longest stall while playing: " : "  longest span without a stage rise: ");
      if (s.minutes == 0)
        out << "none, the stage rose every minute\n";
      else
        out << s.minutes << " minutes at stage " << s.stage << " (minutes " << s.from << " to " << s.to << ")\n";
    }
    const Row& last = result.rows.back();
    out << "  at the end: stage " << last.stage << ", " << last.heroCount << " heroes, weapon levels ";
    for (size_t i = 0; i < last.weaponLevels.size(); ++i) out << (i ? ";" : "") << last.weaponLevels[i];
    char power[64];
    std::snprintf(power, sizeof power, "%.4g", last.combatPower);
    out << ", combat power " << power << ", " << last.rebirths << " rebirths\n";
  }

  out << "\nwhat the player did\n";
  out << "  looks at the game: " << t.looks << "\n";
  out << "  weapon levels bought: " << t.weaponLevels << "\n";
  out << "  heroes bought: " << t.heroes << "\n";
  out << "  rerolls: " << t.rerolls << " (" << t.rerollDiamonds << " diamonds)\n";
  out << "  boss fights: " << t.bossWins << " won, " << t.bossLosses << " lost\n";
  out << "  adverts watched: " << t.adverts << " (+" << t.thanksLetters << " thanks letters), " << t.buffAdverts
      << " of all for buffs\n";
  out << "  offline rewards: " << t.offlineClaims << " claimed of " << t.awayPeriods << " away periods ("
      << t.offlineTriple << " tripled), " << t.offlineCoins << " coins landed (" << t.offlineCoinsWiped
      << " more wiped in flight by a rebirth), " << t.offlineDiamonds << " diamonds\n";
  out << "  golden weapon: opened " << t.goldenOpens << " times, " << t.goldenUses << " uses\n";
  out << "  world boss: opened " << t.worldBossOpens << " times, " << t.worldBossFights << " fights, "
      << t.worldBossKills << " killing blows, " << t.worldBossBought << " fights bought for "
      << t.worldBossBoughtDiamonds << " diamonds, " << t.worldBossBonusLevels << " attack bonus levels\n";
  out << "  rebirth skill levels: " << t.rebirthSkillLevels << "\n";
  return out.str();
}

namespace {

// Empty entries of PATH are skipped. The error_code overload makes a folder that is missing or
// cannot be read count as no match instead of throwing.
bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::stringstream dirs(path);
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (dir.empty()) continue;
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::path(dir) / program;
    if (std::filesystem::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0) return true;
  }
  return false;
}

// For the shell, where nothing is special inside single quotes but the quote itself. That one
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Three panels over simulated hours: the stage, combat power and the currencies (log scales).
bool Plot(const std::filesystem::path& dir, const std::string& title, std::string& error) {
  const std::filesystem::path script = dir / "progress.gp";
  {
    std::ofstream gp(script);
    // Column 1 holds minutes, hence the division by 60. In gnuplot 1/0 is an undefined value, so
    // `pos` leaves a gap where a zero could not be drawn on a log scale. The log scale is set
    // after the first panel and stays on for the other two.
    gp << "set terminal pngcairo size 800,900 font ',9'\n"
          "set output "
       << Quoted((dir / "progress.png").string())
       << "\n"
          "set datafile separator ','\n"
          "set key outside right top\n"
          "set lmargin 12\n"
          "set rmargin 22\n"
          "set grid\n"
          "set multiplot layout 3,1 title "
       << Quoted(title)
       << "\n"
          "data = "
       << Quoted((dir / "progress.csv").string())
       << "\n"
          "pos(v) = v > 0 ? v : 1/0\n"
          "set ylabel 'stage'\n"
          "plot data using ($1/60):2 with lines lw 2 title 'stage'\n"
          "set logscale y\n"
          "set ylabel 'combat power'\n"
          "plot data using ($1/60):(pos($7)) with lines lw 2 title 'combat power'\n"
          "set ylabel 'currencies'\n"
          "set xlabel 'simulated hours'\n"
          "plot data using ($1/60):(pos($3)) with lines title 'coins', "
          "'' using ($1/60):(pos($4)) with lines title 'diamonds', "
          "'' using ($1/60):(pos($5)) with lines title 'blue diamonds', "
          "'' using ($1/60):(pos($6)) with lines title 'rebirth points'\n"
          "unset multiplot\n";
    // One test covers everything: a failed open or an earlier failed write leaves the stream in a
    // failed state.
    if (!gp.flush()) {
      error = "cannot write " + script.string();
      return false;
    }
  }
  const std::string command = "gnuplot " + Quoted(script.string()) + " 2>&1";
  const int status = std::system(command.c_str());
  // system() has waited for gnuplot to end, so the script is no longer in use; it goes whether or
  // not the plot worked.
  std::filesystem::remove(script);
  if (status != 0) {
    // This is the raw value from system(), not the exit code: on Linux an exit code of 1 shows as
    // 256.
    error = "gnuplot failed (status " + std::to_string(status) + ")";
    return false;
  }
  return true;
}

bool WriteFile(const std::filesystem::path& path, const std::string& text, std::string& error) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out.flush()) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace

// Order matters: the folder first, then the CSV that Plot reads. Failing to write the CSV or the
// summary fails the call, while the plot is an extra and its absence still returns true.
bool WriteOutputs(const Options& options, const Strategy& strategy, const Result& result, std::string& error) {
  const std::filesystem::path dir(options.outDir);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    error = "cannot make " + dir.string() + ": " + ec.message();
    return false;
  }
  if (!WriteFile(dir / "progress.csv", CsvText(result.rows), error)) return false;
  if (!WriteFile(dir / "summary.txt", SummaryText(options, strategy, result), error)) return false;
  if (!options.plot) return true;
  if (!OnPath("gnuplot")) {
    std::fprintf(stderr, "ricochet-sim: gnuplot is not on PATH: plot skipped (install gnuplot-nox for progress.png)\n");
    return true;
  }
  // Kept apart from `error`, since a failed plot does not make the call fail.
  std::string why;
  // to_string writes six decimals and the first five characters are kept, so 24 hours read
  // "24.00".
  const std::string title = "Ricochet Squad: " + strategy.name + ", " + std::to_string(options.hours).substr(0, 5) +
                            " simulated hours, seed " + std::to_string(options.seed);
  if (!Plot(dir, title, why)) std::fprintf(stderr, "ricochet-sim: %s: plot skipped\n", why.c_str());
  return true;
}

int Main(int argc, const char* const* argv) {
  // Scanned ahead of the parse so that both flags work without the four that are needed; the first
  // of them on the line wins.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(Usage().c_str(), stdout);
      return 0;
    }
    if (a == "--version") {
      std::printf("ricochet-sim %s\n", ricochet::kVersion);
      return 0;
    }
  }
  std::string error;
  const std::optional<Options> options = ParseArgs(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "ricochet-sim: %s\n%s", error.c_str(), Usage().c_str());
    return 2;
  }
  const Strategy& strategy = *FindStrategy(options->strategy);
  Result result;
  // The outputs are skipped when the run fails, so a failed run leaves no reports from a
  // half-filled Result.
  if (!Run(*options, strategy, result, error) || !WriteOutputs(*options, strategy, result, error)) {
    std::fprintf(stderr, "ricochet-sim: %s\n", error.c_str());
    return 1;
  }
  std::fprintf(stderr, "ricochet-sim: %s, %g h in %.2f s: stage %d; %s written\n", strategy.name.c_str(),
               options->hours, result.realSeconds, result.rows.empty() ? 0 : result.rows.back().stage,
               options->outDir.c_str());
  return 0;
}

}  // namespace sim
