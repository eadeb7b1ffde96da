#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails when an include in src/ points against the allowed arrows between
# folders (the README's layout section draws them). Arrows point down only:
#   app -> editor -> (io, photos, editing, view) -> model
#   io -> (view, photos, jpeg);  photos -> jpeg -> formats -> model;  cli -> the core
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../src"

declare -A allowed=(
  [model]="model"
  [formats]="formats model"
  [jpeg]="jpeg formats model"
  [editing]="editing model"
  [view]="view model"
  [photos]="photos jpeg formats model"
  [io]="io view photos jpeg formats editing model"
  [editor]="editor io photos jpeg formats editing view model"
  [app]="app editor io photos jpeg formats editing view model"
  [cli]="cli io photos jpeg formats editing view model"
)

status=0
for dir in */; do
  from=${dir%/}
  if [ -z "${allowed[$from]+x}" ]; then
    echo "src/$from: a folder the arrows do not know; add it to scripts/check_arrows.sh and the README"
    status=1
    continue
  fi
  while IFS=: read -r file line text; do
    to=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]+"([a-z_]+)\/.*/\1/' <<<"$text")
    case " ${allowed[$from]} " in
      *" $to "*) ;;
      *) echo "src/$file:$line: $from must not include $to ($text)"; status=1 ;;
    esac
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[a-z_]+/' "$from" || true)
done
[ $status -eq 0 ] && echo "Include arrows: fine."
exit $status
