#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Mirale, then the Debian package build/mirale_<version>_<arch>.deb
# (install it with `sudo apt install ./build/mirale_*.deb`).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$here/scripts/setup.sh"
cd "$BUILD_DIR"
cpack -G DEB
ls "$BUILD_DIR"/mirale_*.deb
