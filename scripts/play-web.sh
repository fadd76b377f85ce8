#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Plays the browser version: builds what is missing (the web build, the desktop's time server),
# serves the page and the network time from one loopback origin on a free port, prints the URL and
# opens it in a browser when there is one. Ctrl-C stops the server.
#
#   bash scripts/play-web.sh [--port N] [--no-open]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
port=0
open=1
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port="$2"; shift 2 ;;
    --no-open) open=0; shift ;;
    -h|--help) sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "play-web: unknown option '$1'" >&2; exit 2 ;;
  esac
done

build="${RICOCHET_BUILD:-$here/build}"
if [ ! -x "$build/ricochet-timeserver" ]; then
  echo "play-web: building the time server in $build"
  [ -f "$build/build.ninja" ] || cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j"${RICOCHET_JOBS:-8}" --target ricochet-timeserver
fi
root="$(bash "$here/scripts/build-web.sh" | sed -n 's/^build-web: \(\/.*\)$/\1/p' | tail -1)"

fifo="$(mktemp -u)"
mkfifo "$fifo"
"$build/ricochet-timeserver" --port "$port" --web-root "$root" >"$fifo" &
server=$!
trap 'kill "$server" 2>/dev/null; rm -f "$fifo"' EXIT
trap 'exit 0' INT TERM
read -r first <"$fifo" || true
rm -f "$fifo"
case "$first" in
  "listening on "*) port="${first#listening on }" ;;
  *) echo "play-web: the time server did not start" >&2; exit 1 ;;
esac
url="http://127.0.0.1:$port/"
echo "play-web: the game is at $url (Ctrl-C stops it)"
if [ "$open" = 1 ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  for b in xdg-open chromium firefox; do
    if command -v "$b" >/dev/null 2>&1; then "$b" "$url" >/dev/null 2>&1 & break; fi
  done
fi
wait "$server"
