#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Kills a writing save many times at random moments and checks, each round, that the file is intact
# and that no acknowledged write was lost; then kills a game while rewards fly (rebirth points and
# shop diamonds in flight) and checks that nothing was lost or paid twice. Not part of CI: it runs
# for a minute or two.
#   bash bench/kill_rounds.sh [ROUNDS] [store|rewards|both]     (default 100 rounds, both; build/ must be built)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-100}"
which="${2:-both}"
case "$which" in
  store) filter='SqliteStoreCrashTest.KilledWriterLosesNoAcknowledgedWrite' ;;
  rewards) filter='RewardKillRounds.KilledWhileRewardsFlyNothingIsLostOrPaidTwice' ;;
  both) filter='SqliteStoreCrashTest.KilledWriterLosesNoAcknowledgedWrite:RewardKillRounds.KilledWhileRewardsFlyNothingIsLostOrPaidTwice' ;;
  *) echo "usage: bash bench/kill_rounds.sh [ROUNDS] [store|rewards|both]" >&2; exit 2 ;;
esac
RICOCHET_KILL_ROUNDS="$rounds" RICOCHET_REWARD_KILL_ROUNDS="$rounds" "${RICOCHET_BUILD_DIR:-build}/ricochet-tests" \
  --gtest_filter="$filter" | grep -E "kill rounds:|PASSED|FAILED|Failure|Expected|Which is"
