#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# mirale-render against vips and ImageMagick on one batch job: fill a
# 6000 x 9000 page of 12 cells (3 x 4, each 2000 x 2250) with 12 photos of
# 24 megapixels (6000 x 4000, half of them portrait) and write the page as
# a JPEG at quality 90. Every tool gets both cores: mirale-render decodes the
# photos in parallel itself; the vips and ImageMagick cells run under
# `xargs -P`, and both tools thread their own work too. A fourth command
# times libjpeg-turbo's own tools on the codec work alone: a full decode of
# the 12 photos (djpeg, both cores) beside one encode of a page of that size
# (cjpeg), with no resizing, placing or drawing at all. mirale-render runs
# twice: plain (nearest pixel) and --smooth (filtered, for print).
#
# Usage: bench/render_compare.sh [BUILD_DIR]   (default: build beside bench/)
# Inputs are generated in a temporary folder that is removed afterwards, or,
# with MIRALE_BENCH_INPUTS=FOLDER, kept in FOLDER and reused by later runs
# (generating them takes several minutes).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-${MIRALE_BUILD_DIR:-$here/../build}}
render=$build/mirale-render
[[ -x $render ]] || { echo "mirale-render not found in $build: build the project first" >&2; exit 1; }

# Bench-only tools, installed here rather than in the project's setup.
need=()
command -v hyperfine >/dev/null || need+=(hyperfine)
command -v vips >/dev/null || need+=(libvips-tools)
command -v montage >/dev/null || need+=(imagemagick)
command -v djpeg >/dev/null && command -v cjpeg >/dev/null || need+=(libjpeg-turbo-progs)
if ((${#need[@]})); then
    sudo=; [[ $(id -u) -eq 0 ]] || sudo=sudo
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq "${need[@]}"
fi
# The distribution's own convert, not a wrapper that may sit earlier in PATH.
convert=/usr/bin/convert; [[ -x $convert ]] || convert=$(command -v convert)

cores=$(nproc)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
inputs=${MIRALE_BENCH_INPUTS:-$work}
mkdir -p "$inputs"
cd "$work"

source "$here/photos_24mp.sh"
if [[ ! -s $inputs/photo11.jpg ]]; then
    (cd "$inputs" && generate)
fi
[[ $inputs == "$work" ]] || ln -sf "$inputs"/photo*.jpg .
ls -lL photo*.jpg >&2

# The template: red lines 10 wide on the cell borders.
printf '6000\r\n9000\r\nclRed\r\n10\r\n2000,4000\r\n2250,4500,6750\r\nSL\r\n' > page.tm

photos=()
list=()
for r in 0 1 2 3; do
    for c in 0 1 2; do
        i=$((r * 3 + c))
        photos+=(--photo "$((1000 + c * 2000)),$((1125 + r * 2250))=photo$i.jpg")
        list+=("$i")
    done
done
printf '%s\n' "${list[@]}" > cells.txt

cat > vips_job.sh <<EOF
set -e
xargs -P $cores -I{} vips thumbnail photo{}.jpg cell{}.v 2000 --height 2250 --size both --crop centre < cells.txt
vips arrayjoin "\$(printf 'cell%s.v ' \$(cat cells.txt))" vips.jpg[Q=90] --across 3
rm -f cell*.v
EOF

cat > im_job.sh <<EOF
set -e
xargs -P $cores -I{} $convert photo{}.jpg -resize 2000x2250^ -gravity center -extent 2000x2250 cell{}.miff < cells.txt
$convert \\( cell0.miff cell1.miff cell2.miff +append \\) \\( cell3.miff cell4.miff cell5.miff +append \\) \\
         \\( cell6.miff cell7.miff cell8.miff +append \\) \\( cell9.miff cell10.miff cell11.miff +append \\) \\
         -append -quality 90 im.jpg
rm -f cell*.miff
EOF

cat > codec_job.sh <<EOF
set -e
cjpeg -quality 90 -outfile codec.jpg page.ppm &
xargs -P $cores -I{} djpeg -outfile /dev/null photo{}.jpg < cells.txt
wait
EOF

# One run of each first, to check that all of them produce the page.
"$render" page.tm "${photos[@]}" -o mirale.jpg
"$render" page.tm "${photos[@]}" --smooth -o mirale-smooth.jpg
bash vips_job.sh
bash im_job.sh
djpeg -outfile page.ppm mirale.jpg
bash codec_job.sh
for f in mirale.jpg mirale-smooth.jpg vips.jpg im.jpg codec.jpg; do
    echo "$f: $(vipsheader "$f")" >&2
done

mirale_cmd=$(printf '%q ' "$render" page.tm "${photos[@]}" -o mirale.jpg)
smooth_cmd=$(printf '%q ' "$render" page.tm "${photos[@]}" --smooth -o mirale-smooth.jpg)
hyperfine --warmup 1 --runs 5 --export-markdown "$work/results.md" \
    -n mirale-render "$mirale_cmd" \
    -n "mirale-render --smooth" "$smooth_cmd" \
    -n vips "bash vips_job.sh" \
    -n imagemagick "bash im_job.sh" \
    -n "libjpeg-turbo alone" "bash codec_job.sh"
cat "$work/results.md"
