#!/usr/bin/env bash
# Kills a writing save many times at random moments and checks, each round, that the file is intact
# and that no acknowledged write was lost. Not part of CI: it runs for a minute or two.
#   bash bench/kill_rounds.sh [ROUNDS]     (default 100; build/ must be built)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-100}"
RICOCHET_KILL_ROUNDS="$rounds" "${RICOCHET_BUILD_DIR:-build}/ricochet-tests" \
  --gtest_filter='SqliteStoreCrashTest.KilledWriterLosesNoAcknowledgedWrite' | grep -E "kill rounds:|PASSED|FAILED"
