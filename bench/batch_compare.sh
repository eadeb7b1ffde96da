#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A photo lab's batch: 100 pages of the 4-photo booth strip (600 x 1800,
# four cells of 600 x 450) filled with 12 MP photos (4000 x 3000) and written
# at quality 90, three ways, each given both cores:
#   - one `mirale-render --batch` run over a jobs file of 100 lines;
#   - 100 separate `mirale-render --fill ... -o` calls, two at a time;
#   - libjpeg-turbo's own tools doing only the codec work the batch needs:
#     a full decode of the 400 photos (djpeg) and an encode of 100 pages of
#     the strip's size (cjpeg), two at a time, with nothing else.
# Then the watched folder: how soon a page is written once its last photo
# is in the folder (moved in, so complete at a known instant).
#
# Usage: bench/batch_compare.sh [BUILD_DIR]   (default: build beside bench/)
# Inputs are generated in a temporary folder that is removed afterwards, or,
# with MIRALE_BENCH_INPUTS=FOLDER, kept in FOLDER and reused by later runs.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-${MIRALE_BUILD_DIR:-$here/../build}}
render=$(cd "$build" && pwd)/mirale-render
[[ -x $render ]] || { echo "mirale-render not found in $build: build the project first" >&2; exit 1; }

# Bench-only tools, installed here rather than in the project's setup.
need=()
command -v hyperfine >/dev/null || need+=(hyperfine)
command -v vips >/dev/null || need+=(libvips-tools)
command -v djpeg >/dev/null && command -v cjpeg >/dev/null || need+=(libjpeg-turbo-progs)
if ((${#need[@]})); then
    sudo=; [[ $(id -u) -eq 0 ]] || sudo=sudo
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq "${need[@]}"
fi

pages=${MIRALE_BENCH_PAGES:-100}
cores=$(nproc)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
inputs=${MIRALE_BENCH_INPUTS:-$work}
mkdir -p "$inputs"
cd "$work"

# Eight photos of 12 MP, used in turn: smooth colour fields with fine grain,
# which compress and decode like photos (see render_compare.sh).
generate() {
echo "Generating 8 photos of 12 MP..." >&2
vips gaussnoise grain.v 4000 3000 --mean 0 --sigma 6 --seed 7
for i in $(seq 0 7); do
    for b in 0 1 2; do
        vips gaussnoise "n$b.v" 100 75 --mean 128 --sigma 60 --seed $((i * 3 + b + 100))
    done
    vips bandjoin "n0.v n1.v n2.v" n.v
    vips cast n.v small.v uchar
    vips resize small.v field.v 40 --kernel linear
    vips add field.v grain.v sum.v
    vips cast sum.v "booth$i.jpg[Q=92]" uchar
    rm -f n*.v small.v field.v sum.v
done
rm -f grain.v
}
if [[ ! -s $inputs/booth7.jpg ]]; then
    (cd "$inputs" && generate)
fi
[[ $inputs == "$work" ]] || ln -sf "$inputs"/booth*.jpg .

# The strip: black lines 12 wide between four cells of 600 x 450.
printf '600\r\n1800\r\nclBlack\r\n12\r\n\r\n450,900,1350\r\nSL\r\n' > strip.tm

mkdir -p batch single
echo "sortie,photo 1,photo 2,photo 3,photo 4" > jobs.csv
: > single.txt
: > codec.txt
for p in $(seq 1 "$pages"); do
    photos=()
    for c in 0 1 2 3; do
        photos+=("booth$(((p * 4 + c) % 8)).jpg")
        echo "djpeg -outfile /dev/null ${photos[-1]}" >> codec.txt
    done
    echo "batch/page$p.jpg,$(IFS=,; echo "${photos[*]}")" >> jobs.csv
    echo "$render strip.tm --fill ${photos[*]} -o single/page$p.jpg" >> single.txt
    echo "cjpeg -quality 90 -outfile /dev/null strip.ppm" >> codec.txt
done

# One run of each first, to check that they all work.
"$render" strip.tm --batch jobs.csv
xargs -P "$cores" -I{} sh -c '{}' < single.txt
djpeg -outfile strip.ppm batch/page1.jpg
xargs -P "$cores" -I{} sh -c '{}' < codec.txt
cmp batch/page1.jpg single/page1.jpg && echo "batch and single pages are the same bytes" >&2

hyperfine --warmup 1 --runs "${MIRALE_BENCH_RUNS:-3}" --export-markdown "$work/results.md" \
    -n "mirale-render --batch ($pages pages)" "$render strip.tm --batch jobs.csv" \
    -n "$pages mirale-render calls, $cores at a time" "xargs -P $cores -I{} sh -c '{}' < single.txt" \
    -n "libjpeg-turbo alone (djpeg x $((pages * 4)) + cjpeg x $pages)" "xargs -P $cores -I{} sh -c '{}' < codec.txt"
cat "$work/results.md"

# The watched folder: three photos in, then the fourth, either moved in
# (complete at once) or copied in (complete when the copy returns); the time
# from then until the page is there.
mkdir -p watch/in watch/out
"$render" strip.tm --watch watch/in --out-dir watch/out 2> watch.log &
watcher=$!
sleep 1
: > moved.txt
: > copied.txt
for p in $(seq 1 10); do
    for c in 0 1 2; do cp "booth$c.jpg" "watch/in/p$p-$c.jpg"; done
    cp booth3.jpg "watch/p$p-3.jpg"
    sleep 1
    page=watch/out/$(printf 'page-%04d.jpg' "$p")
    if ((p % 2)); then
        start=$(date +%s.%N)
        mv "watch/p$p-3.jpg" watch/in/
        log=moved.txt
    else
        cp booth3.jpg "watch/in/p$p-3.jpg"
        start=$(date +%s.%N)
        log=copied.txt
    fi
    until [[ -e $page ]]; do sleep 0.005; done
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { print b - a }' >> "$log"
done
kill -INT "$watcher"
wait "$watcher"
for how in moved copied; do
    sort -n "$how.txt" | awk -v how="$how" '{ v[NR] = $1 } END {
        printf "watch: page written %.2f s (median), %.2f s (slowest) after its last photo was %s in, over %d pages\n",
            v[int((NR + 1) / 2)], v[NR], how, NR }'
done
tail -n 3 watch.log
