#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails when an include in src/ points against the allowed arrows between
# folders, and allows exactly the arrows the code has (docs/development.md
# draws them). Arrows point down only:
#   app -> (editor, io);  editor -> (io, photos, formats, editing, view)
#   io -> (view, photos, jpeg, formats);  photos -> (jpeg, formats);  jpeg -> formats
#   cli -> (io, photos, jpeg, formats, editing);  every folder -> model
# Usage: scripts/check_arrows.sh [SRC_DIR]   (default: the repository's src/)
set -euo pipefail
cd "${1:-$(dirname "${BASH_SOURCE[0]}")/../src}"

declare -A allowed=(
  [model]="model"
  [formats]="formats model"
  [jpeg]="jpeg formats model"
  [editing]="editing model"
  [view]="view model"
  [photos]="photos jpeg formats model"
  [io]="io view photos jpeg formats model"
  [editor]="editor io photos formats editing view model"
  [app]="app editor io model"
  [cli]="cli io photos jpeg formats editing model"
)

status=0
declare -A used=()
for dir in */; do
  from=${dir%/}
  if [ -z "${allowed[$from]+x}" ]; then
    echo "src/$from: a folder the arrows do not know; add it to scripts/check_arrows.sh and docs/development.md"
    status=1
    continue
  fi
  while IFS=: read -r file line text; do
    [[ $text =~ \"([a-z_]+)/ ]] && to=${BASH_REMATCH[1]}
    used[$from:$to]=1
    case " ${allowed[$from]} " in
      *" $to "*) ;;
      *) echo "src/$file:$line: $from must not include $to ($text)"; status=1 ;;
    esac
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[a-z_]+/' "$from" || true)
done
# An arrow allowed but used by nothing would let a later include through
# unseen: the table holds exactly the arrows the code has.
for from in "${!allowed[@]}"; do
  [ -d "$from" ] || continue
  for to in ${allowed[$from]}; do
    if [ "$to" != "$from" ] && [ -z "${used[$from:$to]+x}" ]; then
      echo "src/$from: the arrow $from -> $to is allowed but nothing uses it; remove it from scripts/check_arrows.sh"
      status=1
    fi
  done
done
[ $status -eq 0 ] && echo "Include arrows: fine."
exit $status
