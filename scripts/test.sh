#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the include arrows, the house style, the AppStream metadata and that
# every text has its English, builds Mirale, runs
# clang-tidy over its sources and the whole test suite, then builds it once more with
# AddressSanitizer and UndefinedBehaviorSanitizer and runs the suite again,
# with the fuzz corpora and reproducers replayed as tests.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/scripts/check_arrows.sh"
source "$here/scripts/setup.sh"
"$here/scripts/check_style.sh"
"$here/scripts/check_translations.sh"
# The software centres' entry, pedantic, without the network (none on some machines).
appstreamcli validate --no-net --pedantic "$here"/data/*.metainfo.xml
"$here/scripts/check_tidy.sh" "$BUILD_DIR"
ctest --preset "$PRESET" -j"$(nproc)"

cd "$here"
cmake --preset asan
cmake --build --preset asan
ctest --preset asan -j"$(nproc)"
