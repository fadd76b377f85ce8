#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fuzzes every libFuzzer target of a RICOCHET_FUZZ build for a bounded time, as many at once as
# there are cores, starting from the kept corpus.
#
#   bash scripts/fuzz-run.sh BUILD_DIR [SECONDS]      (SECONDS per target, 20 by default)
#
# The kept corpus is only read: new inputs go to BUILD_DIR/fuzz-new/<target>/, and an input that
# fails (crash, leak, sanitizer report, an input slower than 25 s) is written to
# BUILD_DIR/fuzz-found/ and makes the script fail. A target's output is shown only when it fails.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 1 ]; then
  echo "usage: $0 BUILD_DIR [SECONDS]" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
seconds=${2:-20}
# The same sanitizer settings as the tests' run in .ci/run, unless the caller has its own.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# With a third argument the script runs that one target: the loop below calls it this way.
if [ $# -ge 3 ]; then
  binary=$3
  name=${binary##*/ricochet-fuzz-}
  corpus="$PWD/tests/fuzz/corpus/$name"
  mkdir -p "$build/fuzz-new/$name" "$build/fuzz-found"
  log="$build/fuzz-new/$name.log"
  if "$binary" -max_total_time="$seconds" -timeout=25 \
      -artifact_prefix="$build/fuzz-found/$name-" "$build/fuzz-new/$name" "$corpus" >"$log" 2>&1; then
    echo "fuzz $name: $(grep -m1 -o 'Done [0-9]* runs in [0-9]* second(s)' "$log" || echo done)"
  else
    echo "fuzz $name: FAILED (input kept in $build/fuzz-found/)"
    tail -n 60 "$log"
    exit 1
  fi
  exit 0
fi

targets=()
for file in "$build"/ricochet-fuzz-*; do
  [[ -f $file && -x $file && $file != *-replay-* ]] && targets+=("$file")
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets in $build (configure it with -DRICOCHET_FUZZ=ON)" >&2
  exit 2
fi
# xargs fails when any run fails, once every run has ended.
printf '%s\n' "${targets[@]}" | xargs -P "$(nproc)" -I{} bash "$0" "$build" "$seconds" {}
