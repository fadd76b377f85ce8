#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the browser version of the game into build-web/ (the page is build-web/page/): sets up
# the web libraries when they are missing (scripts/install-web-deps.sh), configures with emcmake
# once, then builds what changed.
#
#   bash scripts/build-web.sh          the last line is "build-web: DIR" (the folder to serve)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="${RICOCHET_WEB_BUILD:-$here/build-web}"

prefix="$(bash "$here/scripts/install-web-deps.sh" --print-prefix)"
if [ ! -f "$prefix/lib/libSDL2.a" ] || [ ! -f "$prefix/lib/libbox2d.a" ]; then
  prefix="$(bash "$here/scripts/install-web-deps.sh" | sed -n 's/^web-deps: \(\/.*\)$/\1/p' | tail -1)"
fi
if [ ! -f "$out/build.ninja" ]; then
  echo "build-web: configuring $out"
  emcmake cmake -S "$here" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRICOCHET_WEB_DEPS="$prefix" >/dev/null
fi
cmake --build "$out" -j"${RICOCHET_JOBS:-8}"
echo "build-web: $out/page"
