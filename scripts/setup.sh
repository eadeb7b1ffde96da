#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages Mirale needs (when missing), then configures and builds into build/.
# Sourced by run.sh and test.sh; PRESET (release, debug: see CMakePresets.json)
# may be set by the caller, and BUILD_DIR tells the caller where it built.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
PRESET=${PRESET:-release}

packages=(
  g++ cmake ninja-build pkg-config clang-format clang-tidy git
  qt6-base-dev libgl-dev qt6-translations-l10n qt6-l10n-tools qt6-tools-dev python3
  libjpeg62-turbo-dev libexif-dev libzip-dev zlib1g-dev liblcms2-dev libssl-dev
  libheif-dev libpng-dev libwebp-dev qt6-image-formats-plugins
  libbenchmark-dev
  xvfb xauth xdotool x11-utils unzip imagemagick openbox wmctrl
  scdoc dpkg-dev shared-mime-info xdg-utils libglib2.0-bin desktop-file-utils appstream poppler-utils qt6-qpa-plugins
  fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ "${1:-}" = "--deps-only" ]; then
  return 0 2>/dev/null || exit 0
fi

cd "$here"
cmake --preset "$PRESET" ${CMAKE_EXTRA_ARGS:-}
cmake --build --preset "$PRESET"
BUILD_DIR=$here/$(case $PRESET in release) echo build ;; *) echo "build-$PRESET" ;; esac)
