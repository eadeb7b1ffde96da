# SPDX-License-Identifier: MIT
# Sourced by the benchmark scripts: `generate` writes photo0.jpg ... photo11.jpg
# into the current folder, 24 megapixels each (6000 x 4000, every other one
# portrait), with vips.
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
