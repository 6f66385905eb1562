#!/usr/bin/env bash
# Installs the Debian packages Campfire builds, tests and generates its assets with.
# Runs apt-get as root (or through sudo); otherwise prints what to install.
# Extra package names given as arguments are installed too (scripts/web adds the browser build's).
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config clang-format
  libsdl2-dev libsdl2-mixer-dev libsqlite3-dev libjansson-dev
  libpng-dev libjpeg62-turbo-dev libfreetype-dev
  libgtest-dev libgmock-dev libbenchmark-dev libpixman-1-dev zlib1g-dev
  clang libclang-rt-dev
  python3 python3-cairo librsvg2-bin imagemagick
  espeak-ng sox libsox-fmt-mp3 lame
  fonts-dejavu-core fonts-freefont-ttf
  xvfb
  "$@"
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
elif command -v sudo >/dev/null 2>&1; then
  sudo apt-get update -qq
  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
else
  echo "Please install these Debian packages and run again: ${missing[*]}" >&2
  exit 1
fi
