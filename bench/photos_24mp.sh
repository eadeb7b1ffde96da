# SPDX-License-Identifier: MIT
# Sourced by the benchmark scripts: `generate` writes photo0.jpg ... photo11.jpg
# into the current folder, 24 megapixels each (6000 x 4000, every other one
# portrait), with vips; `prepare_page TOOL...` installs vips and the tools
# named (Debian packages) when missing, makes the scratch folder $work (gone
# at exit, the current folder from then on) and the photos in $inputs
# (MIRALE_BENCH_INPUTS, or $work), and writes page.tm there: the 6000 x 9000
# page of 12 cells of 2000 x 2250 that the photos fill.
prepare_page() {
    local need=() package
    command -v vips >/dev/null || need+=(libvips-tools)
    for package in "$@"; do dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" || need+=("$package"); done
    if ((${#need[@]})); then
        local sudo=; [[ $(id -u) -eq 0 ]] || sudo=sudo
        $sudo apt-get update -qq
        $sudo apt-get install -y -qq "${need[@]}"
    fi
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    inputs=${MIRALE_BENCH_INPUTS:-$work}
    mkdir -p "$inputs"
    [[ -s $inputs/photo11.jpg ]] || (cd "$inputs" && generate)
    cd "$work"
    printf '6000\r\n9000\r\nclRed\r\n10\r\n2000,4000\r\n2250,4500,6750\r\nSL\r\n' > page.tm
}
generate() {
echo "Generating 12 photos of 24 MP..." >&2
# Smooth colour fields with fine grain: compresses and decodes like a photo
# (about 3 bits per pixel at quality 92), unlike a flat or pure-noise picture.
vips gaussnoise grain.v 6000 6000 --mean 0 --sigma 6 --seed 7
for i in $(seq 0 11); do
    if ((i % 2)); then w=4000 h=6000; else w=6000 h=4000; fi
    vips extract_area grain.v g.v 0 0 "$w" "$h"
    for b in 0 1 2; do
        vips gaussnoise "n$b.v" $((w / 40)) $((h / 40)) --mean 128 --sigma 60 --seed $((i * 3 + b))
    done
    vips bandjoin "n0.v n1.v n2.v" n.v
    vips cast n.v small.v uchar
    vips resize small.v field.v 40 --kernel linear
    vips add field.v g.v sum.v
    vips cast sum.v "photo$i.jpg[Q=92]" uchar
    rm -f n*.v small.v field.v g.v sum.v
done
rm -f grain.v
}
