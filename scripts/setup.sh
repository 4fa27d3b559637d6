#!/usr/bin/env bash
# Installs every Debian package Lantern needs to build, run and test.
# This is the only place packages are named. Safe to run again: when everything
# is already installed it does nothing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git ccache
  clang-14 libclang-rt-14-dev clang-format-14 clang-tidy-14
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev fonts-wqy-microhei fonts-symbola
  libcurl4-openssl-dev libsqlite3-dev libsodium-dev
  libzip-dev zipcmp zipmerge ziptool libdeflate-dev
  libcpp-httplib-dev libsimdjson-dev libpng-dev zlib1g-dev
  librsvg2-dev libcairo2-dev libfluidsynth-dev timgm6mb-soundfont libvorbis-dev
  xvfb xauth
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
