#!/usr/bin/env bash
# Installs the Debian packages the calculator needs to build, run and test.
# Cheap when everything is already there: apt is only touched for missing packages.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-svg-dev qt6-charts-dev libqt6opengl6-dev libgl-dev
  libpugixml-dev libcurl4-openssl-dev libflint-dev libgmp-dev libeigen3-dev libx11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsodium-dev
  xvfb xauth fonts-liberation2 poppler-utils python3-pyftpdlib python3-numpy texlive-latex-base
  clang-format git
  desktop-file-utils appstream shared-mime-info file dpkg-dev
)
# Extra packages may be named on the command line (the driving tools, say).
PACKAGES+=("$@")

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
