#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Two builds of Mirale against each other, in one interleaved run: each round
# runs the older build, then the newer, so that both see the same machine.
# Compared: the package export and import, placing a 24-megapixel photo
# (plain and smooth), the result export of the 10000 x 10000 page of 12
# photos (mirale-bench), and mirale-render filling the 6000 x 9000 page of
# 12 photos of 24 megapixels, plain and --smooth (whole processes). Each
# figure is the median over the rounds of the newer build's time to the
# older's, round by round: below 1 the newer is faster.
#
# Usage: bench/compare_builds.sh OLD_BUILD NEW_BUILD [ROUNDS]   (default 5)
# A build of an older commit: git worktree add /tmp/old COMMIT, then
# cmake --preset release && cmake --build --preset release there.
# MIRALE_BENCH_INPUTS=FOLDER keeps the generated photos for later runs.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
old=${1:?old build folder}
new=${2:?new build folder}
rounds=${3:-5}
for b in "$old" "$new"; do
    for p in mirale-bench mirale-render; do
        [[ -x $b/$p ]] || { echo "$b/$p not found: build both first" >&2; exit 1; }
    done
done
source "$here/photos_24mp.sh"
prepare_page python3
photos=()
for r in 0 1 2 3; do
    for c in 0 1 2; do
        photos+=(--photo "$((1000 + c * 2000)),$((1125 + r * 2250))=$inputs/photo$((r * 3 + c)).jpg")
    done
done

filter='BM_PackageExport|BM_PackageImport|BM_PlacePhotoCell/5999/3999|BM_PlaceSmooth/1000|BM_ExportResult'
now() { date +%s.%N; }
page() { # BUILD NAME [OPTION]: one page, its wall time on stdout
    local t0 t1
    t0=$(now)
    "$1/mirale-render" page.tm "${photos[@]}" ${3:-} -o "$2.jpg" >/dev/null
    t1=$(now)
    awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }'
}
: >times.tsv
for ((i = 1; i <= rounds; i++)); do
    echo "round $i of $rounds" >&2
    for side in old new; do
        build=$old; [[ $side == new ]] && build=$new
        "$build/mirale-bench" --benchmark_filter="$filter" --benchmark_format=json >"$side-$i.json" 2>/dev/null
        python3 - "$side-$i.json" "$side" "$i" >>times.tsv <<'PY'
import json, sys
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    print(f"{b['name']}\t{sys.argv[2]}\t{sys.argv[3]}\t{b['real_time']}")
PY
        printf 'page, plain\t%s\t%s\t%s\n' "$side" "$i" "$(page "$build" "$side")" >>times.tsv
        printf 'page, smooth\t%s\t%s\t%s\n' "$side" "$i" "$(page "$build" "$side-smooth" --smooth)" >>times.tsv
    done
    cmp -s old.jpg new.jpg || echo "round $i: the plain pages differ" >&2
    cmp -s old-smooth.jpg new-smooth.jpg || echo "round $i: the smooth pages differ" >&2
done
python3 - times.tsv "$rounds" <<'PY'
import statistics, sys
t = {}
for line in open(sys.argv[1]):
    name, side, i, v = line.rstrip("\n").split("\t")
    t.setdefault(name, {}).setdefault(i, {})[side] = float(v)
print(f"| what | newer to older, median of {sys.argv[2]} rounds (min to max) |")
print("|---|---:|")
for name, runs in t.items():
    r = [x["new"] / x["old"] for x in runs.values() if "old" in x and "new" in x]
    print(f"| {name} | {statistics.median(r):.3f}x ({min(r):.3f} to {max(r):.3f}) |")
PY
