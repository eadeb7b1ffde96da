#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/check_arrows.sh passes on the code as it is, and fails on a copy of
# it given an include pointing up, an allowed arrow that nothing uses any
# more, or a folder it does not know, naming what is wrong.
# Usage: tests/model/arrows.sh
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
check=$root/scripts/check_arrows.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect NAME STATUS PATTERN SRC: the script's exit status on SRC, and a line
# of its output matching PATTERN.
expect() {
    local name=$1 status=$2 pattern=$3 src=$4 out got
    out=$("$check" "$src" 2>&1)
    got=$?
    if [ "$got" -ne "$status" ] || ! grep -qE -- "$pattern" <<<"$out"; then
        echo "FAIL: $name: exit $got (wanted $status), output:"
        echo "$out"
        failures=$((failures + 1))
    else
        echo "PASS: $name"
    fi
}

copy() {
    rm -rf "$work/src"
    cp -r "$root/src" "$work/src"
}

expect "the code as it is" 0 "Include arrows: fine." "$root/src"

copy
sed -i '2a #include "editor/editor_window.h"' "$work/src/model/template_model.h"
expect "model including the editor" 1 '^src/model/template_model.h:3: model must not include editor' "$work/src"

copy
echo '#include "cli/render_job.h"' >>"$work/src/io/package.cpp"
expect "io including the command line" 1 '^src/io/package.cpp:[0-9]+: io must not include cli' "$work/src"

copy
sed -i '/#include "view\//d' "$work/src"/io/*
expect "an arrow nothing uses any more" 1 'the arrow io -> view is allowed but nothing uses it' "$work/src"

copy
mkdir "$work/src/gadgets"
expect "a folder the arrows do not know" 1 '^src/gadgets: a folder the arrows do not know' "$work/src"

echo "$((5 - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
