#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Plays the game with a network time service of its own, as a phone has one: a self-signed
# certificate made once in the player's data folder, build/ricochet-timeserver on a free loopback
# port for as long as the game runs, and a settings file that points the game at it.
#
#   scripts/play.sh [ricochet flags...]
#
# The flags go to build/ricochet unchanged. With a --settings of the player's own no service is
# started. If the service cannot start, the game still runs, without network time.
# RICOCHET_BUILD_DIR names another build folder (default: build/ beside scripts/).
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/lib/certificate.sh
. "$here/lib/certificate.sh"
build=${RICOCHET_BUILD_DIR:-"$here/../build"}
game="$build/ricochet"
server="$build/ricochet-timeserver"

say() { printf 'play.sh: %s\n' "$*" >&2; }

if [ ! -x "$game" ]; then
  say "$game not found; build it first: cmake -S . -B build -G Ninja && cmake --build build"
  exit 127
fi

# The player's own settings name their own time service.
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  case ${args[i]} in
    --settings) exec "$game" "$@" ;;
    --save | --seed | --clock | --lang | --script) i=$((i + 1)) ;;  # skip the flag's value
  esac
done

# The game's folders (XDG rules: a relative value is ignored). The certificate and the settings
# file stay in the data folder, the logs go to the state folder, and the pid file, which means
# nothing after a reboot, to the runtime folder (the state folder when the session has none).
if [[ ${XDG_STATE_HOME:-} == /* ]]; then
  state=$XDG_STATE_HOME/ricochet-squad
else
  state=${HOME:-~}/.local/state/ricochet-squad
fi
if [[ ${XDG_RUNTIME_DIR:-} == /* ]]; then
  run=$XDG_RUNTIME_DIR/ricochet-squad
else
  run=$state
fi
certificate_paths
dir=$cert_dir
settings="$dir/settings.toml"
log="$state/timeserver.log"
pidfile="$run/timeserver.pid"

# A TOML basic string.
toml_string() {
  local s=${1//\\/\\\\}
  printf '"%s"' "${s//\"/\\\"}"
}

pid=
stop_server() {
  [ -n "$pid" ] || return 0
  kill -TERM "$pid" 2>/dev/null
  for _ in $(seq 30); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=
  rm -f "$pidfile"
}

# Starts the service and sets `port` to the one it prints first; fails (with the server stopped)
# when the server ends first, or shows no port within 30 seconds (a loaded machine can take a
# while to start it; the limit is for a server that hangs).
port=
start_server() {
  "$server" --https --cert "$cert" --key "$key" --port 0 --host 127.0.0.1 >"$log" 2>&1 &
  pid=$!
  echo "$pid" >"$pidfile"
  for _ in $(seq 600); do
    port=$(sed -n 's/^listening on \([0-9][0-9]*\)$/\1/p' "$log" | head -n 1)
    [ -n "$port" ] && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  stop_server
  return 1
}

# Ctrl+C reaches the game too; its own exit status is the one to return. Before or after the
# game, a signal ends the script (the EXIT trap stops the service).
in_game=
on_signal() {
  [ -n "$in_game" ] && return
  exit "$1"
}
trap stop_server EXIT
trap 'on_signal 130' INT
trap 'on_signal 143' TERM
trap 'on_signal 129' HUP

service=
if [ ! -x "$server" ]; then
  say "$server not found; playing without network time"
elif ! command -v openssl >/dev/null; then
  say "openssl not found (bash scripts/install-deps.sh installs it); playing without network time"
elif ! mkdir -p "$dir" || ! chmod 700 "$dir"; then
  say "cannot make $dir; playing without network time"
elif ! mkdir -p "$state" || ! mkdir -p "$run" || ! chmod 700 "$run"; then
  say "cannot make $state or $run; playing without network time"
elif ! certificate_ready && ! certificate_make "$state/openssl.log"; then
  say "cannot make a certificate in $dir (see $state/openssl.log); playing without network time"
elif ! start_server; then
  say "the time service did not start (see $log); playing without network time"
else
  {
    echo "# Written by scripts/play.sh for the time service it started; made again every run."
    echo "[time_service]"
    echo "host = $(toml_string "127.0.0.1:$port")"
    echo "scheme = \"https\""
    echo "ca_bundle = $(toml_string "$cert")"
  } >"$settings"
  service=1
fi

in_game=1
if [ -n "$service" ]; then
  "$game" --settings "$settings" "$@"
else
  "$game" "$@"
fi
status=$?
in_game=
exit "$status"
