#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs every benchmark in the bench binary and prints the results as a table.
# Usage: bench/run_all.sh [BUILD_DIR] [extra Google Benchmark flags...]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-"$here/../build"}
[ $# -gt 0 ] && shift
bin="$build/ricochet-bench"
if [ ! -x "$bin" ]; then
  echo "run_all.sh: $bin not found; build it first: cmake --build $build --target ricochet-bench" >&2
  exit 1
fi
exec "$bin" --benchmark_counters_tabular=true "$@"
