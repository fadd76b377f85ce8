#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a fresh prefix and checks what a distribution would: the desktop entry,
# the AppStream metadata and the manual pages validate, every icon is there, and the installed
# game runs from the prefix alone (no path into the build tree).
#   tests/install/check_install.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install check: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
share="$prefix/share"
desktop="$share/applications/ricochet-squad.desktop"
metainfo="$share/metainfo/io.github.ricochetsquad.RicochetSquad.metainfo.xml"
[ -f "$desktop" ] || fail "no desktop entry"
[ -f "$metainfo" ] || fail "no metainfo"
desktop-file-validate "$desktop" || fail "desktop entry does not validate"
appstreamcli validate --no-net "$metainfo" >/dev/null || { appstreamcli validate --no-net "$metainfo"; fail "metainfo does not validate"; }
for size in 48 64 128 256 512; do
  png="$share/icons/hicolor/${size}x${size}/apps/ricochet-squad.png"
  [ -s "$png" ] || fail "no ${size}px icon"
  file "$png" | grep -q "PNG image data, $size x $size" || fail "$png is not a ${size}x${size} PNG"
done
[ -s "$share/icons/hicolor/scalable/apps/ricochet-squad.svg" ] || fail "no scalable icon"
for page in ricochet ricochet-timeserver ricochet-sim; do
  man="$share/man/man6/$page.6"
  [ -f "$man" ] || fail "no manual page for $page"
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' man --warnings -l "$man" 2>&1 >/dev/null) || fail "man -l $page failed"
  [ -z "$warnings" ] || fail "man -l $page: $warnings"
done
for f in LICENSE README.md CHANGELOG.md; do
  [ -f "$share/doc/RicochetSquad/$f" ] || fail "no $f in the documentation folder"
done

# The programs run from the prefix; none of them holds a path into the build or source tree.
for program in ricochet ricochet-timeserver ricochet-sim; do
  exe="$prefix/bin/$program"
  [ -x "$exe" ] || fail "$program not installed"
  "$exe" --version | grep -q "^$program [0-9]" || fail "$program --version"
  # Debug info names the folder it was compiled in; that is no path the program opens. Nor is the
  # file name a sanitized build keeps for each guarded global (see CMakeLists.txt).
  objcopy --strip-debug "$exe" "$prefix/stripped"
  if [ "${RICOCHET_SANITIZED:-0}" != 1 ] && grep -qaF "$build" "$prefix/stripped"; then
    fail "$program names the build folder $build"
  fi
done
work=$(mktemp -d -p "$prefix")
printf 'start\nseconds 2\ndump %s/dump.json\nquit\n' "$work" >"$work/play.scn"
(cd "$work" && env -i PATH=/usr/bin:/bin HOME="$work" "$prefix/bin/ricochet" --seed 1 --save "$work/save.db" \
  --script "$work/play.scn" >/dev/null 2>&1) || fail "the installed game did not play a scenario"
grep -q '"nowStage"' "$work/dump.json" || fail "the installed game's dump has no stage"
echo "install check: passed"
