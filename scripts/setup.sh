#!/usr/bin/env bash
# Installs every Debian package the build, the tests and a run need. Idempotent: only what is
# missing is installed.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libfontconfig-dev libx11-dev
  libgl-dev libgl1-mesa-dri mesa-utils
  zlib1g-dev libfreetype-dev libpng-dev libjpeg62-turbo-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  fonts-dejavu-core fonts-ipafont-gothic fonts-morisawa-bizud-gothic
  xvfb xauth xdotool x11-utils imagemagick gdb
  sox libsox-fmt-all zbar-tools python3
  libqrencode-dev  # peer of the QR benchmark only
  assimp-utils  # peer of the mesh benchmark only
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
