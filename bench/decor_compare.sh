#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The decor's cost on a whole page: mirale-render fills the 6000 x 9000 page
# of 12 photos of 24 megapixels and writes it, once with a decor (a
# background picture, a full-page PNG frame with transparency stretched from
# a third of the page's sides, three texts, a margin, borders and rounded
# corners) and once without, in turn, round after round. The figure is the
# median over the rounds of the decorated page's time to the plain one's.
#
# Usage: bench/decor_compare.sh [BUILD_DIR] [ROUNDS]   (default: build, 5)
# MIRALE_BENCH_INPUTS=FOLDER keeps the generated photos for later runs.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
rounds=${2:-5}
render=$build/mirale-render
[[ -x $render ]] || { echo "mirale-render not found in $build: build the project first" >&2; exit 1; }
source "$here/photos_24mp.sh"
prepare_page imagemagick
fill=()
for i in $(seq 0 11); do fill+=("$inputs/photo$i.jpg"); done
# The frame, at a third of the page's sides: bands along the edges, a label
# at the foot, the rest transparent.
convert -size 2000x3000 xc:none -fill '#1d3557' -draw 'rectangle 0 0 1999 99' -draw 'rectangle 0 2900 1999 2999' \
    -draw 'rectangle 0 0 49 2999' -draw 'rectangle 1950 0 1999 2999' -fill white -draw 'roundrectangle 500 2700 1500 2880 40 40' frame.png
convert -size 1500x2250 plasma:'#f1e3d3-#e9c46a' -seed 3 background.jpg
decor=(--background background.jpg --overlay frame.png --photo-margin 40 --border 12,clWhite --radius 60
       --text "3000,8650,36={nom}" --text "3000,150,24=Mariage · {date}" --text "3000,8850,14=Studio {heure}"
       --set "nom=Camille et Dominique")

now() { date +%s.%N; }
timed() { # OUTPUT [OPTIONS...]: one page, its wall time on stdout
    local out=$1 t0 t1
    shift
    t0=$(now)
    "$render" page.tm --fill "${fill[@]}" "$@" -o "$out" >/dev/null 2>&1
    t1=$(now)
    awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }'
}
: >times.tsv
for ((i = 1; i <= rounds; i++)); do
    echo "round $i of $rounds" >&2
    printf '%s\t%s\n' "$(timed plain.jpg)" "$(timed decor.jpg "${decor[@]}")" >>times.tsv
done
awk -F'\t' '{ printf "%.4f\n", $2 / $1 }' times.tsv | sort -n >ratios.txt
n=$(wc -l <ratios.txt)
median=$(awk -v n="$n" '{ r[NR] = $1 } END { print (n % 2) ? r[(n + 1) / 2] : (r[n / 2] + r[n / 2 + 1]) / 2 }' ratios.txt)
printf '| the 12-photo page with its decor, to the page without | %.2fx (%.2f to %.2f, %d rounds) |\n' \
    "$median" "$(head -1 ratios.txt)" "$(tail -1 ratios.txt)" "$n"
