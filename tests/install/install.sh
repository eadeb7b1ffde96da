#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a fresh prefix and checks that it is a desktop
# program there: binaries, desktop entry, icon, and that it starts from P/bin.
#   install.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

check() { [ -e "$prefix/$1" ] || { echo "FAIL: $1 not installed"; exit 1; }; }
check bin/mirale
check share/applications/mirale.desktop
check share/icons/hicolor/scalable/apps/mirale.svg
if [ -e "$build/mirale-render" ]; then
    check bin/mirale-render
    "$prefix/bin/mirale-render" --version >/dev/null || { echo "FAIL: mirale-render --version"; exit 1; }
fi
grep -q '^Categories=.*Graphics' "$prefix/share/applications/mirale.desktop" || { echo "FAIL: category"; exit 1; }
grep -q '^Exec=mirale' "$prefix/share/applications/mirale.desktop" || { echo "FAIL: Exec"; exit 1; }
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix/share/applications/mirale.desktop"
fi

# The installed program starts and stays up; its data lives in the user's folder.
export HOME=$prefix/home XDG_DATA_HOME=$prefix/home/.local/share XDG_RUNTIME_DIR=$prefix/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
QT_QPA_PLATFORM=offscreen "$prefix/bin/mirale" &
pid=$!
sleep 2
kill -0 "$pid" 2>/dev/null || { echo "FAIL: mirale did not stay up"; exit 1; }
kill "$pid"
wait "$pid" 2>/dev/null || true
echo "install: 1 passed, 0 failed"
