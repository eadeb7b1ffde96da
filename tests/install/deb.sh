#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package: `cpack -G DEB` builds mirale_<version>_<arch>.deb with
# both programs, the desktop entry, the software centres' entry, the icons,
# the file types, the manual pages and the copyright, its Depends computed by
# dpkg-shlibdeps; unpacked (dpkg -x), its AppStream entry is valid there and
# both programs run from it. As root, it is then installed on this
# machine with apt, run from there, and removed (MIRALE_DEB_TEST_INSTALL=0
# leaves the machine alone); not as root, or when a mirale package is
# already installed, that part is skipped and says so.
#   deb.sh BUILD_DIR
set -uo pipefail
build=$1
for tool in cpack dpkg-deb dpkg-shlibdeps scdoc appstreamcli; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is missing (cmake, dpkg-dev, scdoc, appstream; ./scripts/setup.sh installs them)"
        exit 77
    fi
done
set -e
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack -G DEB"; }
debs=("$work"/out/mirale_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single mirale_*.deb: ${debs[*]}"
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "mirale_${version}_${arch}.deb" ] || fail "named $(basename "$deb")"
[ "$(dpkg-deb -f "$deb" Package)" = mirale ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "architecture"
[ "$(dpkg-deb -f "$deb" Section)" = graphics ] || fail "section"

# The files, and nothing outside what a program installs.
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/files"
for f in /usr/bin/mirale /usr/bin/mirale-render \
    /usr/share/applications/mirale.desktop \
    /usr/share/metainfo/io.github.mirale.mirale.metainfo.xml \
    /usr/share/mime/packages/mirale.xml \
    /usr/share/icons/hicolor/scalable/apps/mirale.svg \
    /usr/share/icons/hicolor/16x16/apps/mirale.png \
    /usr/share/icons/hicolor/48x48/apps/mirale.png \
    /usr/share/icons/hicolor/256x256/apps/mirale.png \
    /usr/share/icons/hicolor/scalable/mimetypes/application-x-mirale-template.svg \
    /usr/share/icons/hicolor/scalable/mimetypes/application-x-mirale-package.svg \
    /usr/share/icons/hicolor/48x48/mimetypes/application-x-mirale-template.png \
    /usr/share/icons/hicolor/48x48/mimetypes/application-x-mirale-package.png \
    /usr/share/icons/hicolor/scalable/mimetypes/application-x-mirale-project.svg \
    /usr/share/icons/hicolor/48x48/mimetypes/application-x-mirale-project.png \
    /usr/share/man/man1/mirale.1.gz /usr/share/man/man1/mirale-render.1.gz \
    /usr/share/man/en/man1/mirale.1.gz /usr/share/man/en/man1/mirale-render.1.gz \
    /usr/share/doc/mirale/copyright; do
    grep -qx "$f" "$work/files" || fail "$f is not in the package"
done
if grep -v -e '^/usr/bin/' -e '^/usr/share/' -e '/$' "$work/files"; then fail "files outside /usr/bin and /usr/share"; fi

# Depends: the libraries the programs link, with the versions dpkg-shlibdeps
# found, and the Qt platform plugins it cannot see.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 \
    libjpeg62-turbo libexif12 libzip4 liblcms2-2 libheif1 libpng16-16 libwebpdemux2 qt6-qpa-plugins \
    qt6-image-formats-plugins qt6-translations-l10n; do
    echo "$depends" | grep -Eq "(^|, )${lib//+/\\+}( \(>= [^)]+\))?(,|$)" || fail "Depends lacks $lib"
done
echo "$depends" | grep -q 'libqt6core6 (>= ' || fail "Depends has no versions: not from dpkg-shlibdeps"

# Unpacked, both programs run from there.
root=$work/root
dpkg -x "$deb" "$root"
# Read whole before grep looks (grep -q would end the pipe early).
help=$("$root/usr/bin/mirale-render" --help) || fail "mirale-render --help"
grep -q '^Usage : mirale-render' <<<"$help" || fail "mirale-render --help says: $help"
help=$("$root/usr/bin/mirale" --help) || fail "mirale --help"
grep -q '^Usage : mirale \[FICHIER.tm | FICHIER.me | FICHIER.mirale\]' <<<"$help" || fail "mirale --help says: $help"
grep -q 'FICHIER' < <(zcat "$root/usr/share/man/man1/mirale.1.gz") || fail "man page mirale"
grep -q 'FILE' < <(zcat "$root/usr/share/man/en/man1/mirale.1.gz") || fail "English man page mirale"
grep -q 'EXIT STATUS' < <(zcat "$root/usr/share/man/en/man1/mirale-render.1.gz") || fail "English man page mirale-render"
grep -q 'mirale\\\?-render' < <(zcat "$root/usr/share/man/man1/mirale-render.1.gz") || fail "man page mirale-render"
grep -q '^License: MIT' "$root/usr/share/doc/mirale/copyright" || fail "copyright"
# The software centres' entry as installed: valid, its desktop entry beside it.
appstreamcli validate-tree --no-net --pedantic "$root" || fail "appstreamcli validate-tree"
export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
QT_QPA_PLATFORM=offscreen "$root/usr/bin/mirale" &
pid=$!
sleep 2
kill -0 "$pid" 2>/dev/null || fail "the unpacked mirale did not stay up"
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=

# Installed on this machine with apt, the desktop takes its file types, and
# it is removed. Its dependencies are the project's own (setup.sh installs
# them): nothing is downloaded, and the recommended packages are left out.
if [ "${MIRALE_DEB_TEST_INSTALL:-1}" = 0 ]; then
    echo "not installed: MIRALE_DEB_TEST_INSTALL=0"
elif [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null; then
    echo "not installed: installing needs root and apt-get (unpacked only)"
elif dpkg-query -W -f='${Status}' mirale 2>/dev/null | grep -q "install ok installed"; then
    echo "not installed: a mirale package is already installed here, and is left as it is"
else
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
        { cat "$work/apt.log"; fail "apt-get install"; }
    /usr/bin/mirale-render --version >/dev/null || fail "installed mirale-render"
    /usr/bin/mirale --version >/dev/null || fail "installed mirale"
    grep -q '^application/x-mirale-template=mirale.desktop;' /usr/share/applications/mimeinfo.cache ||
        fail "the desktop does not open templates with mirale"
    [ -e /usr/share/mime/application/x-mirale-package.xml ] || fail "the MIME database lacks the package type"
    [ -e /usr/share/mime/application/x-mirale-project.xml ] || fail "the MIME database lacks the project type"
    DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq mirale >>"$work/apt.log" 2>&1 || fail "apt-get remove"
    [ ! -e /usr/bin/mirale ] || fail "mirale left after removal"
    echo "installed with apt and removed"
fi
echo "deb: $(basename "$deb"), $(du -k "$deb" | cut -f1) KiB, $(wc -l <"$work/files") entries"
