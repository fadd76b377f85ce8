#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures how much CPU the windowed game costs while it plays by itself: a private Xvfb
# (900 x 1500) on a free display, build/ricochet on a scratch save with silent audio, a few
# seconds of warm-up, then the process's CPU time (every thread) over wall time.
#
#   scripts/measure-window-cpu.sh [--battery] [--late | --save FILE] [--seconds N] [--warmup N]
#
# Without a save it plays stage 1 on a fresh save. --save FILE plays a copy of FILE (FILE itself is
# never written). --late plays the late stage: stage 1000 fighting its boss, 11 heroes (every hero bought
# and the hero buff), nine weapons at level 300, made headless on a scratch save first.
# --battery runs with the frame-rate cap of 30 that battery mode uses (RICOCHET_FRAME_CAP=30).
# RICOCHET_BUILD_DIR names another build folder (default: build/ beside scripts/); SDL_RENDER_DRIVER
# passes through to SDL. Builds nothing. Exit 0 once measured, 1 if the game or Xvfb cannot start.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${RICOCHET_BUILD_DIR:-"$here/../build"}
game="$build/ricochet"
seconds=10
warmup=3
cap=""
save=""
late=0

say() { printf 'measure-window-cpu: %s\n' "$*" >&2; }
usage() { say "usage: $0 [--battery] [--late | --save FILE] [--seconds N] [--warmup N]"; exit 1; }

while [ $# -gt 0 ]; do
  case $1 in
    --battery) cap=30 ;;
    --late) late=1 ;;
    --save) [ $# -ge 2 ] || usage; save=$2; shift ;;
    --seconds) [ $# -ge 2 ] || usage; seconds=$2; shift ;;
    --warmup) [ $# -ge 2 ] || usage; warmup=$2; shift ;;
    *) usage ;;
  esac
  shift
done
[ "$late" = 1 ] && [ -n "$save" ] && usage
[ -z "$save" ] || [ -r "$save" ] || { say "cannot read the save $save"; exit 1; }
[[ $seconds =~ ^[0-9]+([.][0-9]+)?$ && $warmup =~ ^[0-9]+([.][0-9]+)?$ ]] || usage

[ -x "$game" ] || { say "$game not found (build it, or set RICOCHET_BUILD_DIR)"; exit 1; }
command -v Xvfb > /dev/null || { say "Xvfb is not installed"; exit 1; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/ricochet-cpu.XXXXXX") || exit 1
xvfb_pid="" game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2> /dev/null && wait "$game_pid" 2> /dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null && wait "$xvfb_pid" 2> /dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

if [ -n "$save" ]; then
  cp "$save" "$scratch/save.db" || exit 1
elif [ "$late" = 1 ]; then
  {
    echo "set-int nowStage 1000"
    echo "set-int unlockStageMax 1000"
    echo "set-int canFightBoss 1"
    echo "set-int settingAutoFightBoss 1"
    echo "set-int weaponNum 9"
    for w in 0 1 2 3 4 5 6 7 8; do echo "set-int weaponLv[$w] 300"; done
    echo "set-int heroAddLevel 5"
    echo "set-int buffHeroNumLeftTime 900"
    echo "set-int isNotNew 1"
    echo "start"
    echo "frames 2"
    echo "quit"
  } > "$scratch/late.scn"
  "$game" --headless --save "$scratch/save.db" --script "$scratch/late.scn" > "$scratch/late.out" 2>&1 ||
    { say "cannot make the late-stage save: $(tail -n 3 "$scratch/late.out")"; exit 1; }
fi

# -displayfd makes Xvfb pick a free display number itself and write it once it accepts clients.
Xvfb -displayfd 3 -screen 0 900x1500x24 -nolisten tcp 3> "$scratch/display" 2> "$scratch/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 50); do
  [ -s "$scratch/display" ] && break
  kill -0 "$xvfb_pid" 2> /dev/null || break
  sleep 0.1
done
display=$(tr -dc 0-9 < "$scratch/display")
[ -n "$display" ] || { say "Xvfb did not start: $(tail -n 3 "$scratch/xvfb.log")"; exit 1; }

env DISPLAY=":$display" SDL_AUDIODRIVER=dummy ${cap:+RICOCHET_FRAME_CAP=$cap} \
  "$game" --save "$scratch/save.db" > "$scratch/game.out" 2> "$scratch/game.err" &
game_pid=$!

ticks_per_second=$(getconf CLK_TCK)
# utime + stime of a process (or one thread), from the fields after the command name.
cpu_ticks() { [ -r "$1" ] && awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "$1"; }
now() { date +%s.%N; }

sleep "$warmup"
kill -0 "$game_pid" 2> /dev/null || { say "the game stopped: $(tail -n 3 "$scratch/game.err")"; exit 1; }

t0=$(now)
g0=$(cpu_ticks "/proc/$game_pid/stat") m0=$(cpu_ticks "/proc/$game_pid/task/$game_pid/stat")
x0=$(cpu_ticks "/proc/$xvfb_pid/stat")
sleep "$seconds"
g1=$(cpu_ticks "/proc/$game_pid/stat") m1=$(cpu_ticks "/proc/$game_pid/task/$game_pid/stat")
x1=$(cpu_ticks "/proc/$xvfb_pid/stat")
t1=$(now)
[ -n "$g0" ] && [ -n "$g1" ] && [ -n "$x1" ] || { say "the game stopped while measured"; exit 1; }

renderer=$(sed -n 's/^ricochet: renderer \([^ ]*\).*/\1/p' "$scratch/game.err" | head -n 1)
awk -v g="$((g1 - g0))" -v m="$((m1 - m0))" -v x="$((x1 - x0))" -v hz="$ticks_per_second" \
  -v t0="$t0" -v t1="$t1" -v r="${renderer:-unknown}" -v cap="${cap:-display}" \
  -v s="$([ "$late" = 1 ] && echo late || { [ -n "$save" ] && echo given || echo fresh; })" 'BEGIN {
    wall = (t1 - t0) * hz
    printf "window cpu: %.1f %% of a core (Xvfb %.1f %%, main thread %.1f %%) renderer=%s cap=%s save=%s\n",
      100 * g / wall, 100 * x / wall, 100 * m / wall, r, cap, s
  }'
exit 0
