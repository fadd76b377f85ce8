#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Plays tests/scenario/scripts/every_feature.scn headless with a fixed seed, clock and network time
# and writes the dump, so that two builds can be compared before and after a refactor:
#
#   scripts/every-feature-dump.sh BUILD_DIR OUT.json
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "$1" && pwd)
out=$(realpath -m "$2")
work=$(mktemp -d)
trap 'kill "$server" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
"$build/ricochet-timeserver" --host 127.0.0.1 --port "$port" --fixed 1767100000 >"$work/server.log" 2>&1 &
server=$!
for _ in $(seq 100); do
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  sleep 0.05
done
printf '[time_service]\nhost = "127.0.0.1:%s"\nscheme = "http"\n[ads]\nload_seconds = 0.5\nvideo_seconds = 1\n' "$port" >"$work/settings.toml"
sed "s|DUMP|$out|" "$here/../tests/scenario/scripts/every_feature.scn" >"$work/every_feature.scn"
"$build/ricochet" --headless --seed 7 --clock 1767100000 --lang en --save "$work/save.db" \
  --settings "$work/settings.toml" --network-lockstep --script "$work/every_feature.scn"
