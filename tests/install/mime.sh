#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The desktop knows Mirale's file types once it is installed: templates,
# packages and projects (as the installed mirale-render writes them) are
# recognised by name and by content, through the MIME database built from
# the installed description, in a temporary XDG tree.
#   mime.sh BUILD_DIR PHOTO
set -uo pipefail
build=$1
photo=$2
for tool in update-mime-database xdg-mime gio; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is missing (shared-mime-info, xdg-utils, libglib2.0-bin; ./scripts/setup.sh installs them)"
        exit 77
    fi
done
set -e
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/usr
cmake --install "$build" --prefix "$prefix" >/dev/null
[ -e "$prefix/share/mime/packages/mirale.xml" ] || { echo "FAIL: share/mime/packages/mirale.xml not installed"; exit 1; }
update-mime-database "$prefix/share/mime" >/dev/null # it notes the tree is not searched yet

# Only this tree and the system's own types; GNOME's way of asking (gio),
# which reads the database the way file managers do.
export XDG_DATA_HOME=$work/home-data XDG_DATA_DIRS=$prefix/share:/usr/share XDG_CURRENT_DESKTOP=GNOME
export HOME=$work/home XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_DATA_HOME" "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

files=$work/files
mkdir -p "$files"
printf '400\r\n300\r\nclRed\r\n5\r\n200\r\n\r\nSL\r\n' >"$files/page.tm"
printf '1200\r\n1800\r\n$000080FF\r\n3\r\n\r\n\r\nSL\r\n' >"$files/orange"
"$prefix/bin/mirale-render" "$files/page.tm" --fill "$photo" --export-package "$files/photos.me" \
    --save-project "$files/job.mirale" --min-dpi 1 >/dev/null
cp "$files/photos.me" "$files/photos-sans-extension"
cp "$files/page.tm" "$files/page-sans-extension"
cp "$files/job.mirale" "$files/job-sans-extension"
# Text whose second line starts like a colour name is still text.
printf 'clear\nclose\n' >"$files/notes"
printf '12 clous\n3 clés\n' >"$files/liste"

failed=0
expect() {
    local file=$1 type=$2 got
    got=$(xdg-mime query filetype "$files/$file")
    if [ "$got" = "$type" ]; then
        echo "ok: $file is $type"
    else
        echo "FAIL: $file is \"$got\", not $type"
        failed=1
    fi
}
expect page.tm application/x-mirale-template
expect page-sans-extension application/x-mirale-template
expect orange application/x-mirale-template
expect photos.me application/x-mirale-package
expect photos-sans-extension application/x-mirale-package
expect job.mirale application/x-mirale-project
expect job-sans-extension application/x-mirale-project
expect notes text/plain
expect liste text/plain

# The desktop entry opens both.
grep -q '^MimeType=application/x-mirale-template;application/x-mirale-package;application/x-mirale-project;$' \
    "$prefix/share/applications/mirale.desktop" || { echo "FAIL: MimeType in the desktop entry"; failed=1; }
for type in template package project; do
    for icon in scalable/mimetypes/application-x-mirale-$type.svg 48x48/mimetypes/application-x-mirale-$type.png; do
        [ -e "$prefix/share/icons/hicolor/$icon" ] || { echo "FAIL: icon $icon not installed"; failed=1; }
    done
done
exit $failed
