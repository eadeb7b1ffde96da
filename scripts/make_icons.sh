#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Draws the PNG sizes of the icons in data/icons from their SVG, for desktops
# that do not read SVG icons. Run after changing an SVG, and commit the PNGs
# (the build takes them as they are). Needs rsvg-convert (librsvg2-bin).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here/data/icons"
for svg in *.svg; do
    name=${svg%.svg}
    for size in 16 22 24 32 48 64 128 256; do
        mkdir -p "$size"
        rsvg-convert -w "$size" -h "$size" "$svg" -o "$size/$name.png"
    done
done
