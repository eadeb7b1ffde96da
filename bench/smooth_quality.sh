#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The smooth fit's picture quality against libvips' Lanczos-3 resize:
# - a 6000 x 4000 zone plate (vips zone, quality 100, no chroma subsampling)
#   into a 1200 x 800 cell: the standard deviation of the 40 x 40 area
#   centred 260 px right of the centre (rings finer than the cell's pixels:
#   should be flat, 4 grey levels at most) and of the one centred 60 px right
#   (coarse rings: should keep their contrast, about 90), for ours, vips'
#   and the plain fit's;
# - PSNR of our smooth cell against vips' Lanczos-3 resize (then the same
#   band, as the plain fit crops it) on a few real photos (35 dB at least wanted).
#
# Usage: bench/smooth_quality.sh [BUILD_DIR]   (default: build beside bench/)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-${MIRALE_BUILD_DIR:-$here/../build}}" && pwd)
cell=$build/mirale-smooth-cell
[[ -x $cell ]] || { echo "mirale-smooth-cell not found in $build: build the project first" >&2; exit 1; }
photos=$here/../tests/data/photos

# Bench-only tool, installed here rather than in the project's setup.
if ! command -v vips >/dev/null; then
    sudo=; [[ $(id -u) -eq 0 ]] || sudo=sudo
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq libvips-tools
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Standard deviation of the 40 x 40 area of IMAGE's first band centred at (X, Y).
deviation() {
    vips extract_band "$1" band.v 0
    vips extract_area band.v area.v $(($2 - 20)) $(($3 - 20)) 40 40
    printf '%.2f' "$(vips deviate area.v)"
}

# PSNR of A against B (same size), over all bands.
psnr() {
    vips subtract "$1" "$2" diff.v
    vips multiply diff.v diff.v square.v
    local mse
    mse=$(vips avg square.v)
    awk -v mse="$mse" 'BEGIN { if (mse == 0) print "inf"; else printf "%.1f", 10 * log(255 * 255 / mse) / log(10) }'
}

echo "== Zone plate 6000 x 4000 into 1200 x 800"
vips zone zone.v 6000 4000
vips linear zone.v zone8.v 127.5 127.5 --uchar
vips copy zone8.v "zone.jpg[Q=100,subsample-mode=off]"
"$cell" zone.jpg 1200 800 smooth.png smooth
"$cell" zone.jpg 1200 800 plain.png plain
vips resize zone.jpg vips.v 0.2 --kernel lanczos3
vips extract_band smooth.png smooth1.v 0
printf '%-28s %12s %12s\n' "" "fine (+260)" "coarse (+60)"
for f in smooth.png vips.v plain.png; do
    printf '%-28s %12s %12s\n' "$f" "$(deviation $f 860 400)" "$(deviation $f 660 400)"
done
echo "PSNR smooth against vips: $(psnr smooth1.v vips.v) dB"

echo "== Real photos: PSNR of the smooth cell against vips Lanczos-3 (resize, then the band)"
# photo, cell width, cell height
cases=(
    "orientation/Landscape_1.jpg 600 400"
    "orientation/Landscape_1.jpg 450 450"
    "orientation/Portrait_1.jpg 300 450"
    "orientation/Portrait_1.jpg 500 300"
    "tricky/extraneous-bytes-after-sos.jpg 640 480"
    "tricky/progressive3.jpg 200 200"
)
for c in "${cases[@]}"; do
    read -r name cw ch <<<"$c"
    src=$photos/$name
    w=$(vipsheader -f width "$src")
    h=$(vipsheader -f height "$src")
    # The plain fit's geometry: the cover scale, then the band.
    scale=$(awk -v w="$w" -v h="$h" -v cw="$cw" -v ch="$ch" 'BEGIN {
        s = cw / w; if (ch / h > s) s = ch / h
        printf "%.10f", s }')
    vips resize "$src" ref_full.v "$scale" --kernel lanczos3
    rw=$(vipsheader -f width ref_full.v)
    rh=$(vipsheader -f height ref_full.v)
    # The band: the overflow cut equally on both sides, one pixel longer
    # than the cell when the overflow is odd, then brought to the cell's size.
    bx=$(((rw - cw) / 2)) by=$(((rh - ch) / 2))
    bw=$((rw - 2 * bx)) bh=$((rh - 2 * by))
    vips extract_area ref_full.v band.v "$bx" "$by" "$bw" "$bh"
    if ((bw != cw || bh != ch)); then
        vips resize band.v ref.v "$(awk -v a="$cw" -v b="$bw" 'BEGIN { printf "%.10f", a / b }')" \
            --vscale "$(awk -v a="$ch" -v b="$bh" 'BEGIN { printf "%.10f", a / b }')" --kernel lanczos3
    else
        vips copy band.v ref.v
    fi
    "$cell" "$src" "$cw" "$ch" ours.png smooth
    "$cell" "$src" "$cw" "$ch" plain.png plain
    vips extract_band ours.png ours.v 0 --n "$(vipsheader -f bands ref.v)"
    vips extract_band plain.png plainb.v 0 --n "$(vipsheader -f bands ref.v)"
    printf '%-42s %4d x %-4d  smooth %6s dB   (plain %6s dB)\n' "$name (${w}x$h)" "$cw" "$ch" \
        "$(psnr ours.v ref.v)" "$(psnr plainb.v ref.v)"
done
