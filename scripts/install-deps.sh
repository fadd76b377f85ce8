#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages the game, its tests and benchmarks need.
# Safe to run again: only missing packages are installed.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  libbox2d-dev libsqlite3-dev libcurl4-openssl-dev ca-certificates
  libtomlplusplus-dev nlohmann-json3-dev libcpp-httplib-dev libssl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev libcli11-dev
  libfontconfig-dev fonts-noto-cjk
  xvfb xauth openssl qrencode
  desktop-file-utils appstream man-db file gnuplot-nox
)
# The libFuzzer build (cmake -DRICOCHET_FUZZ=ON) needs clang and its runtime libraries, where
# Debian keeps libFuzzer; only installed when asked for (CI's clang build asks).
if [ "${RICOCHET_FUZZ:-0}" = "1" ]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
