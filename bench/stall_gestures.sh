#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The editor's common gestures on the 6000 x 9000 page of 12 photos of 24
# megapixels, in a real editor window (offscreen), on two cores: the longest
# turn of the window's loop during each (its stall), in ms.
#   bench/stall_gestures.sh [BUILD_DIR]
set -euo pipefail
build=$(realpath "${1:-build}")
here=$(dirname "$(realpath "$0")")
source "$here/photos_24mp.sh"
prepare_page
# A HEIC of the same size for the photo dialog's preview.
[[ -s $inputs/photo0.heic ]] || vips heifsave "$inputs/photo0.jpg" "$inputs/photo0.heic" --Q 85
mkdir -p out
QT_QPA_PLATFORM=offscreen MIRALE_QT_DIALOGS=1 XDG_CONFIG_HOME=$work/config \
    taskset -c 0,1 "$build/mirale-stall-gestures" "$work/page.tm" "$inputs" "$inputs/photo0.heic" "$work/out"
