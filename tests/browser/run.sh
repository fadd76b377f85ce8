#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs one browser test file (tests/browser/NAME.test.js) for CTest. Exit 77 (reported by CTest as
# skipped, never as passed) when something the browser tests need is not on this machine.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
name="$1"
web_root="${RICOCHET_WEB_ROOT:?}"
skip() { echo "web tests skipped: $*"; exit 77; }
[ -f "$web_root/ricochet.wasm" ] || skip "no browser build at $web_root (bash scripts/build-web.sh)"
command -v node >/dev/null || skip "no node"
[ -x "${CHROMIUM:-/usr/bin/chromium}" ] || skip "no chromium (apt-get install chromium)"
[ -d "$here/node_modules/puppeteer-core" ] || skip "no puppeteer-core (cd tests/browser && npm ci)"
[ -x "${RICOCHET_BUILD:?}/ricochet-timeserver" ] || skip "no ricochet-timeserver in $RICOCHET_BUILD"
exec node --test "$here/$name.test.js"
