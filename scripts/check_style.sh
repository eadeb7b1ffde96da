#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails when a C++ file of the project strays from .clang-format.
# ./scripts/check_style.sh --fix rewrites them instead.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
mapfile -t files < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
report=$(mktemp)
trap 'rm -f "$report"' EXIT
if ! clang-format --dry-run --Werror "${files[@]}" 2>"$report"; then
  grep -E '^[^ ].*(warning|error):' "$report" | cut -d: -f1 | sort -u | sed 's/^/Not in the house style: /'
  echo "Run ./scripts/check_style.sh --fix to format them."
  exit 1
fi
echo "Style: fine (${#files[@]} files)."
