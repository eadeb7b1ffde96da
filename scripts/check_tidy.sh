#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs clang-tidy with the checks of .clang-tidy over every source file of
# src/ that the build at $1 (default: build) compiles; any finding fails.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-"$here/build"}
log=$build/clang-tidy.log
status=0
run-clang-tidy -p "$build" -quiet "^$here/src/" 2>&1 | sed -E 's/\x1b\[[0-9;]*m//g' >"$log" || status=$?
if [ "$status" -ne 0 ] || grep -qE ': (warning|error):' "$log"; then
  grep -E ': (warning|error):' "$log" | sort -u
  echo "clang-tidy found the above (whole output: $log)."
  exit 1
fi
echo "clang-tidy: fine."
