#!/usr/bin/env bash
# Installs the Debian packages that building, testing and benchmarking need,
# when they are missing: with apt-get as root, otherwise it prints the one
# command to run and stops.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
  libsdl2-dev libx11-dev libxtst-dev libxdamage-dev libpng-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool imagemagick x11-utils valgrind
  libcli11-dev libpugixml-dev nlohmann-json3-dev zlib1g-dev liblcms2-dev tiled gimp
  emscripten binaryen chromium dpkg-dev debian-archive-keyring npm
  g++-mingw-w64-x86-64 mingw-w64-tools wine64 wine zip unzip bash-completion diffoscope-minimal
  wixl msitools faketime
  icoutils libxml2-utils
  scdoc man-db xdg-user-dirs desktop-file-utils appstream debhelper lintian git
  libimagequant-dev angband-data freedroid-data pingus-data
)

missing=()
for p in "${packages[@]}"; do
  # A Node.js package that brings its own npm conflicts with Debian's npm,
  # and its npm serves.
  [ "$p" = npm ] && command -v npm >/dev/null && continue
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq || true
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing packages. Run:"
  echo "  sudo apt-get install ${missing[*]}"
  exit 1
fi
