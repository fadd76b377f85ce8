#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up the browser (WebAssembly) build once: Debian's emscripten and the tools around it, then
# SDL2, FreeType, HarfBuzz, SDL2_ttf, SDL2_mixer and Box2D built for the browser from Debian's
# own source packages (emscripten's downloading "ports" are never used). Safe to run again: a
# finished library is skipped (a stamp file per library), so a second run costs a second or two.
#
#   bash scripts/install-web-deps.sh                 set up; the last line is "web-deps: PREFIX"
#   bash scripts/install-web-deps.sh --print-prefix  print PREFIX only, build nothing
#
# PREFIX (include/, lib/, lib/cmake/, versions.txt) lives in a cache outside the checkout:
#   ${RICOCHET_WEB_DEPS_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ricochet-squad/web-deps}/<key>/prefix
# where <key> names emscripten's version, this script's recipe revision and a digest of the exact
# Debian source versions; another version of any of them builds into a new folder.
# The source packages come through a private apt configuration in that cache (deb-src, bookworm,
# main); the machine's own apt sources are never changed.
set -euo pipefail
# One block, read whole before it runs: a checkout updated while a build runs cannot disturb it.
{

# Raise when a build flag below changes, so that a changed recipe builds into a new folder.
RECIPE=2
PACKAGES=(libsdl2 freetype harfbuzz libsdl2-ttf libsdl2-mixer box2d)

print_only=0
case "${1:-}" in
  "") ;;
  --print-prefix) print_only=1 ;;
  -h|--help) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) echo "install-web-deps: unknown option '$1' (use --print-prefix or nothing)" >&2; exit 2 ;;
esac

say() { [ "$print_only" = 1 ] || echo "web-deps: $*"; }
die() { echo "install-web-deps: $*" >&2; exit 1; }

ROOT="${RICOCHET_WEB_DEPS_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ricochet-squad/web-deps}"
APTDIR="$ROOT/apt"

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# ---- 1. Debian packages: emscripten, fonttools (font subsetting), librsvg2-bin (the app icons),
# chromium (browser tests), node.
need=(emscripten python3-fonttools librsvg2-bin chromium)
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
missing=()
for p in "${need[@]}"; do installed "$p" || missing+=("$p"); done
# Any node/npm will do (emscripten runs its tools with node, the tests drive chromium from npm).
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)
if [ "$print_only" = 1 ]; then
  # Installs nothing; emscripten's version is part of the key.
  command -v emcc >/dev/null 2>&1 || die "emscripten is not installed; run bash scripts/install-web-deps.sh first"
elif [ ${#missing[@]} -gt 0 ]; then
  say "installing Debian packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt_log="${TMPDIR:-/tmp}/install-web-deps-apt.log"
  if ! { $SUDO apt-get update -q && $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"; } >"$apt_log" 2>&1; then
    why="$(grep -E '^(E:|sudo:)' "$apt_log" | tail -n 1)"
    what="${missing[*]}"
    command -v emcc >/dev/null 2>&1 || what="emscripten"
    die "cannot install $what with apt-get${why:+: $why} (log: $apt_log)"
  fi
fi
command -v emcc >/dev/null 2>&1 && command -v emcmake >/dev/null 2>&1 \
  || die "emscripten is installed but emcc/emcmake are not on PATH"
for t in cmake dpkg-source; do
  command -v "$t" >/dev/null 2>&1 || die "$t is missing; run bash scripts/install-deps.sh first"
done
EM_VERSION="$(emcc --version 2>/dev/null | sed -n '1s/.* \([0-9][0-9.]*\) .*/\1/p')"
[ -n "$EM_VERSION" ] || die "cannot read emscripten's version from 'emcc --version'"

# ---- 2. The private apt configuration for Debian's source packages.
# Same archive, suite bookworm, component main and key as the machine's own debian.sources.
machine_sources=/etc/apt/sources.list.d/debian.sources
uris="http://deb.debian.org/debian"
signed_by="/usr/share/keyrings/debian-archive-keyring.gpg"
if [ -r "$machine_sources" ]; then
  # The first stanza that names the suite bookworm.
  stanza="$(awk 'BEGIN{RS=""} /Suites:[^\n]*bookworm( |\n|$)/ {print; exit}' "$machine_sources")"
  u="$(printf '%s\n' "$stanza" | sed -n 's/^URIs:[[:space:]]*//p' | head -1)"
  s="$(printf '%s\n' "$stanza" | sed -n 's/^Signed-By:[[:space:]]*//p' | head -1)"
  [ -n "$u" ] && uris="$u"
  [ -n "$s" ] && signed_by="$s"
fi
mkdir -p "$APTDIR/sources.list.d" "$APTDIR/lists/partial" "$APTDIR/cache/archives/partial"
sources_file="$APTDIR/sources.list.d/debian-src.sources"
sources_text="Types: deb-src
URIs: $uris
Suites: bookworm
Components: main
Signed-By: $signed_by"
[ -f "$sources_file" ] && [ "$(cat "$sources_file")" = "$sources_text" ] || printf '%s\n' "$sources_text" >"$sources_file"
apt_opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$APTDIR/sources.list.d"
          -o "Dir::State::Lists=$APTDIR/lists" -o "Dir::Cache=$APTDIR/cache" -q)
# As root, apt would hand downloads to its _apt user, who cannot write into this cache.
[ "$(id -u)" -ne 0 ] || apt_opts+=(-o APT::Sandbox::User=root)

have_index() { ls "$APTDIR/lists/"*_Sources* >/dev/null 2>&1; }
if [ "$print_only" = 0 ] || ! have_index; then
  say "reading Debian's source index (private apt configuration in $APTDIR)"
  if ! apt-get "${apt_opts[@]}" update >"$APTDIR/update.log" 2>&1; then
    have_index || die "cannot read Debian's source index (see $APTDIR/update.log)"
    say "cannot refresh Debian's source index (offline?): using the one read before"
  fi
fi

declare -A VERSION
for p in "${PACKAGES[@]}"; do
  v="$(apt-cache "${apt_opts[@]}" showsrc "$p" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -1)"
  [ -n "$v" ] || die "Debian's source index has no package $p"
  VERSION[$p]="$v"
done
manifest="emscripten $EM_VERSION
recipe $RECIPE"
for p in "${PACKAGES[@]}"; do manifest+=$'\n'"$p ${VERSION[$p]}"; done
KEY="em${EM_VERSION}-r${RECIPE}-$(printf '%s\n' "$manifest" | sha256sum | cut -c1-12)"
WORK="$ROOT/$KEY"
PREFIX="$WORK/prefix"

if [ "$print_only" = 1 ]; then
  echo "$PREFIX"
  exit 0
fi

# ---- 3. Fetch, unpack (with Debian's patches), build and install each library.
# One run at a time per cache (a second one waits here).
if command -v flock >/dev/null 2>&1; then
  exec 9>"$ROOT/.lock"
  flock 9
fi
mkdir -p "$WORK/src" "$WORK/build" "$WORK/logs" "$PREFIX/stamps"
printf '%s\n' "$manifest" >"$PREFIX/versions.txt"
JOBS="$(nproc 2>/dev/null || echo 4)"
GEN=()
command -v ninja >/dev/null 2>&1 && GEN=(-G Ninja)

# The flags every library is built with. No -pthread: the browser build runs on the page's one
# thread (a threaded build would need every library rebuilt with -pthread).
common_cmake=(
  -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_INSTALL_PREFIX="$PREFIX"
  -DCMAKE_PREFIX_PATH="$PREFIX"
  # The toolchain looks for packages only under emscripten's sysroot; ours are in PREFIX.
  -DCMAKE_FIND_ROOT_PATH="$PREFIX"
  -DBUILD_SHARED_LIBS=OFF
  -DCMAKE_POSITION_INDEPENDENT_CODE=OFF
)

# Unpacks the source package PKG (fetched first when needed) into $SRC.
unpack() {
  local pkg="$1" version="${VERSION[$1]}" dsc
  dsc="$WORK/src/${pkg}_${version#*:}.dsc"
  if [ ! -f "$dsc" ]; then
    say "fetching Debian source package $pkg $version"
    (cd "$WORK/src" && apt-get "${apt_opts[@]}" source --download-only "$pkg=$version" >"$WORK/logs/$pkg.fetch.log" 2>&1) \
      || die "cannot fetch the source package $pkg $version (see $WORK/logs/$pkg.fetch.log)"
  fi
  local dir="$WORK/src/$pkg"
  rm -rf "$dir"
  # The package's hashes were checked by apt against the signed index; dpkg-source applies
  # Debian's patches (security fixes among them).
  dpkg-source --no-check -x "$dsc" "$dir" >"$WORK/logs/$pkg.unpack.log" 2>&1 \
    || die "cannot unpack $dsc (see $WORK/logs/$pkg.unpack.log)"
  SRC="$dir"
}

# build PKG [cmake options...]: configure with emcmake, build, install into PREFIX, then stamp.
build() {
  local pkg="$1"; shift
  local stamp="$PREFIX/stamps/$pkg"
  if [ -f "$stamp" ]; then
    say "$pkg ${VERSION[$pkg]}: already built"
    return
  fi
  local src out log
  unpack "$pkg"
  src="$SRC"
  out="$WORK/build/$pkg"
  log="$WORK/logs/$pkg.build.log"
  rm -rf "$out"
  say "building $pkg ${VERSION[$pkg]} for the browser (log: $log)"
  {
    emcmake cmake -S "$src" -B "$out" "${GEN[@]}" "${common_cmake[@]}" "$@" &&
    cmake --build "$out" -j "$JOBS" &&
    cmake --install "$out"
  } >"$log" 2>&1 || die "building $pkg failed; the end of $log:
$(tail -n 25 "$log")"
  # Nothing may have reached for a port (they download at build time): refuse the result if so.
  if grep -rqsE -e '-s ?USE_[A-Z0-9_]+' \
       --include=build.ninja --include='*.make' --include='*.txt' --include='*.cmake' "$out" "$PREFIX/lib/cmake" 2>/dev/null; then
    die "building $pkg reached for an emscripten port (-sUSE_...); see $out"
  fi
  rm -rf "$out" "$src"
  date -u +%FT%TZ >"$stamp"
}

build libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON

build freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

freetype_hints=(-DFREETYPE_INCLUDE_DIRS="$PREFIX/include/freetype2" -DFREETYPE_LIBRARY="$PREFIX/lib/libfreetype.a")

# The desktop's SDL2_ttf (Debian's) shapes text with HarfBuzz: so does the browser's, for the same
# glyph positions and text widths. Its own Unicode tables; no glib, ICU or graphite; no thread
# library (which would also leave Threads::Threads, unfound, in its CMake file).
build harfbuzz -DCMAKE_DISABLE_FIND_PACKAGE_Threads=ON -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF -DHB_HAVE_GLIB=OFF \
  -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF -DHB_HAVE_GRAPHITE2=OFF -DHB_HAVE_INTROSPECTION=OFF "${freetype_hints[@]}"

# Our SDL2 and FreeType, never the sysroot's SDL2 config (which is the -sUSE_SDL=2 port).
build libsdl2-ttf -DSDL2_DIR="$PREFIX/lib/cmake/SDL2" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON \
  -DSDL2TTF_SAMPLES=OFF "${freetype_hints[@]}" -Dharfbuzz_INCLUDE_PATH="$PREFIX/include/harfbuzz" \
  -Dharfbuzz_LIBRARY="$PREFIX/lib/libharfbuzz.a"

# The game plays one PCM loop it synthesises itself (Mix_QuickLoad_RAW): no decoder is needed.
build libsdl2-mixer -DSDL2_DIR="$PREFIX/lib/cmake/SDL2" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON

build box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF

for lib in libSDL2.a libfreetype.a libharfbuzz.a libSDL2_ttf.a libSDL2_mixer.a libbox2d.a; do
  [ -f "$PREFIX/lib/$lib" ] || die "$PREFIX/lib/$lib is missing after the build"
done
echo "web-deps: $PREFIX"
exit 0
}
