#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The whole road as a user, in a real X window under a small window manager:
# create a template, draw it (a stray line undone and redone on the way),
# refuse to close it unsaved, save it, fill it with photos (one placed again
# over another, one taken out, two dragged in from another program, one
# dragged to the empty cell and back, one swapped with another and back, one
# moved inside its cell and back, the cells marked meanwhile),
# refuse to close, write the result, export the
# package, reopen, import, export again; last, a page made from the
# "A4 paysage" format, split in three; a recent template opened from the
# launcher's list, and one given on the command line; a missing one given
# is named in the message and the launcher stays; last, a crash while photos
# are unsaved, and the work recovered at the next start, the same result
# byte for byte. The editor is closed as a
# user does, with the window manager's close or Alt+F4. Run by CTest under
# xvfb-run:
#   e2e.sh MIRALE_BINARY PHOTO_DIR OUT_DIR DRAG_SOURCE_BINARY
# Screenshots of every step are kept in OUT_DIR.
#
# Every wait is bounded and a failure names the step it happened in: each X
# client runs under `timeout`, each wait for a window gives up with a
# message, and a watchdog ends the whole run once MIRALE_E2E_BUDGET seconds
# (420 by default, well inside CTest's 600 even under the sanitizers on a
# busy machine) are spent, saying which step it was in.
set -uo pipefail

for tool in xvfb-run xdotool xwininfo import convert identify unzip openbox wmctrl; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is missing (./scripts/test.sh installs it)"
        exit 77
    fi
done
budget=${MIRALE_E2E_BUDGET:-420}
# Start our own X server unless already inside one made for us; the server
# and all under it get a hard limit a little beyond the run's own.
if [ -z "${MIRALE_E2E_XVFB:-}" ]; then
    MIRALE_E2E_XVFB=1 timeout -k 10 $((budget + 40)) xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$@"
    status=$?
    [ $status -eq 124 ] || [ $status -eq 137 ] && echo "FAIL: the run under Xvfb did not end within $((budget + 40)) s" >&2
    exit $status
fi
unset QT_QPA_PLATFORM

mirale=$(realpath "$1")
photos=$(realpath "$2")
rm -rf "$3"
mkdir -p "$3"
out=$(realpath "$3")
dragger=$(realpath "$4")
shots=0
work=$(mktemp -d)
pid= wm= dragger_pid= watchdog=
cleanup() {
    local p
    for p in $pid $dragger_pid $wm $watchdog; do kill "$p" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
# X clients wait for an answer of the server forever when it is stuck: each
# gets a bound here, so that no step can hang.
bounded() { local limit=$1 tool=$2; shift 2; timeout "$limit" "$tool" "$@"; }
xdotool_bin=$(type -P xdotool) import_bin=$(type -P import) wmctrl_bin=$(type -P wmctrl) xwininfo_bin=$(type -P xwininfo)
xdotool() { bounded 20 "$xdotool_bin" "$@"; }
import() { bounded 30 "$import_bin" "$@"; }
wmctrl() { bounded 10 "$wmctrl_bin" "$@"; }
xwininfo() { bounded 10 "$xwininfo_bin" "$@"; }
# The step under way, for the messages of a failure or of the watchdog.
step() { echo "$*" >"$work/step"; echo "step: $* (at ${SECONDS} s)"; }
step "start"
# The watchdog: past the budget it says where the run was and ends it.
# Its sleep holds none of the test's output open, and goes with it.
(
    trap 'kill "$nap" 2>/dev/null; exit 0' TERM
    sleep "$budget" >/dev/null 2>&1 </dev/null &
    nap=$!
    wait "$nap" || exit 0
    echo "FAIL: the run took over $budget s; it was at step: $(cat "$work/step" 2>/dev/null)" >&2
    kill -TERM $$ 2>/dev/null
) &
watchdog=$!
trap 'exit 1' TERM
# Qt's own file dialogs, which choose() types into, whatever the desktop offers.
export MIRALE_QT_DIALOGS=1
# Every stall of the window over MIRALE_STALL_MS (50 ms unless CTest says
# otherwise) goes to the program's log as a "stall:" line; any fails the run.
export MIRALE_STALL_LOG=1 MIRALE_STALL_MS=${MIRALE_STALL_MS:-50}
export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

fail() {
    echo "FAIL: $* (step: $(cat "$work/step" 2>/dev/null))" >&2
    shot "failure"
    exit 1
}

shot() {
    shots=$((shots + 1))
    import -window root "$out/$(printf '%02d' "$shots")-$1.png" 2>/dev/null
}
settle() { sleep "${1:-0.8}"; }
click() { xdotool mousemove "$1" "$2" click 1; settle; }
key() { xdotool key "$@"; settle; }
# Types a full path into the file dialog that just opened, and confirms it.
choose() {
    local title=$1 path=$2
    [ -n "$(window "$title")" ] || fail "no dialog \"$title\""
    settle 0.5; key ctrl+a; xdotool type --delay 15 "$path"; settle 0.5; xdotool key Return
    # A completion list may take the first Return.
    gone "^$title\$" 2 || { xdotool key Return; gone "^$title\$" 20 || fail "the dialog \"$title\" stayed open"; }
    settle 0.5
}
# Whether no window titled like $1 shows any more, waiting up to $2 seconds.
gone() {
    local i
    for i in $(seq 1 $(($2 * 10))); do
        [ -z "$(xdotool search --onlyvisible --name "$1" 2>/dev/null)" ] && return 0
        sleep 0.1
    done
    return 1
}
window() { timeout 15 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -1; }
# The window's inside on screen (xdotool's own answer is off by the title bar under a window manager).
geometry() {
    eval "$(xwininfo -id "$1" | awk '/Absolute upper-left X/ {print "X=" $4} /Absolute upper-left Y/ {print "Y=" $4}
        /Width:/ {print "WIDTH=" $2} /Height:/ {print "HEIGHT=" $2}')"
}
# The editor, once open: its window and the origin of its panel on screen;
# the panel's controls are clicked at their designer places from there.
find_editor() {
    editor=$(xdotool getactivewindow)
    geometry "$editor"; ex=$X; ey=$Y
    [ "$WIDTH" -gt 1000 ] || fail "the editor is not open"
}
at() { click $((ex + $1)) $((ey + $2)); }
editor_open() { xdotool search --onlyvisible --name '^Mirale$' 2>/dev/null | grep -qx "$editor"; }
# Closes the editor through the window manager, as its close button does.
close_editor() { wmctrl -i -c "$(printf '0x%x' "$editor")"; settle; }
# Answers the message box on screen (Return, or the key given), after a
# screenshot of it. The box is titled "Mirale" like the launcher and the
# editor: it is there once there are `windows` such windows (3, or the count given).
answer() {
    local i windows=${3:-3}
    for i in $(seq 1 60); do
        [ "$(xdotool search --onlyvisible --name '^Mirale$' 2>/dev/null | wc -l)" -ge "$windows" ] && break
        [ "$i" -eq 60 ] && fail "no message box \"$1\" within 15 s"
        sleep 0.25
    done
    settle 0.5; shot "$1"; key "${2:-Return}"
}
# Ends the program under test, waiting at most 5 s before forcing it.
stop_mirale() {
    local i
    kill "$pid" 2>/dev/null
    for i in $(seq 1 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.25; done
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=
}

# The canvas position on screen: the frame's first red pixel from the left
# along a row, and from the top along a column (at zoom 100 the 5-pixel frame
# starts on the canvas's first pixel).
find_canvas() {
    local png=$work/probe.png
    find_editor
    import -window root "$png"
    canvas_x=$(convert "$png" -crop 60x1+0+600 txt:- | grep -m1 -E '#FF0000' | cut -d, -f1)
    canvas_y=$(convert "$png" -crop 1x400+200+0 txt:- | grep -m1 -E '#FF0000' | cut -d: -f1 | cut -d, -f2)
    [ -n "$canvas_x" ] && [ -n "$canvas_y" ] || fail "canvas not found"
}
press() { click $((canvas_x + $1)) $((canvas_y + $2)); } # template pixels at zoom 100
# "Insérer des images dans un template" on the grid drawn in the first
# steps, at zoom 100, its canvas found.
fill_grid() {
    click $((lx + 300)) $((ly + 200))
    choose "Ouvrir un template" "$out/grid.tm"
    settle 1
    key ctrl+1   # zoom 100
    find_canvas
}
# The colour on screen at template pixel (x, y).
# The mouse goes off the page first: over the page it shows the guide of
# the line it would add.
away() { xdotool mousemove 1590 995; settle 0.3; }
page_pixel() { away; import -window root "$work/page.png"; pixel "$work/page.png" $((canvas_x + $1)) $((canvas_y + $2)); }
# Radio items of the "Action" list, found from the list's own first item.
action() { click "$action_x" $((action_y + $1 * action_step)); }

pixel() { convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:; }
# A hash of what the screen shows of template rectangle W x H at (x, y).
page_area() {
    away
    import -window root "$work/area.png"
    convert "$work/area.png" -crop "$3x$4+$((canvas_x + $1))+$((canvas_y + $2))" -format '%#' info:
}
near() { # near R,G,B R,G,B tolerance
    local IFS=,; read -r a b c <<<"$1"; read -r d e f <<<"$2"
    [ $(( (a-d)*(a-d) < $3*$3 && (b-e)*(b-e) < $3*$3 && (c-f)*(c-f) < $3*$3 )) -eq 1 ]
}

xdotool getdisplaygeometry >/dev/null || fail "the X server does not answer"
step "window manager"
openbox >"$out/openbox.log" 2>&1 &
wm=$!
for i in $(seq 1 60); do
    wmctrl -m >/dev/null 2>&1 && break
    kill -0 "$wm" 2>/dev/null || fail "the window manager ended at start: $(tail -3 "$out/openbox.log")"
    [ "$i" -eq 60 ] && fail "the window manager did not start within 15 s: $(tail -3 "$out/openbox.log")"
    sleep 0.25
done

step "launcher"
"$mirale" >"$out/mirale.log" 2>&1 &
pid=$!
launcher=$(window '^Mirale$')
[ -n "$launcher" ] || fail "no launcher"
settle 1
shot launcher
geometry "$launcher"; lx=$X; ly=$Y

# The short road in English (its own CTest test) leaves here.
[ "${MIRALE_E2E_ROAD:-}" = english ] && source "$(dirname "$0")/english_road.sh"

# 1. Créer un template, 800 x 600.
step "1. create a template"
click $((lx + 300)) $((ly + 60))
dialog=$(window 'Définition de la taille du template')
[ -n "$dialog" ] || fail "no size dialog"
geometry "$dialog"
xdotool mousemove $((X + 240)) $((Y + 128)) click --repeat 3 1; key ctrl+a; xdotool type 800
key Tab; key ctrl+a; xdotool type 600
shot size-dialog
click $((X + 370)) $((Y + 236))
settle 1.5
key ctrl+1   # zoom 50 -> 100
find_canvas
echo "canvas at $canvas_x,$canvas_y"
action_x=$((ex + 540)); action_y=$((ey + 40)); action_step=19

step "2. draw lines"
# 2. Lines: full vertical 400 and 600, full horizontal 300, a cell line, a sub-cell line.
press 400 200
press 600 500
action 1; press 300 300
action 2; press 200 150
action 5; press 300 100
shot lines

# A stray full line at 700: Ctrl+Z takes it away, Ctrl+Y brings it back, Ctrl+Z again.
action 0; press 700 450
near "$(page_pixel 700 550)" 255,0,0 40 || fail "the stray line should be drawn"
key ctrl+z
near "$(page_pixel 700 550)" 255,255,255 20 || fail "Ctrl+Z should take the stray line away"
key ctrl+y
near "$(page_pixel 700 550)" 255,0,0 40 || fail "Ctrl+Y should bring the stray line back"
shot stray-line-redone
key ctrl+z

step "3. delete a line"
# 3. Deletion refused (a sub-cell line ends on the cell line), then allowed.
action 6; press 200 250
answer deletion-refused
press 600 500
answer deletion-confirm

# Closing now asks; Annuler keeps the editor and the drawing.
close_editor
answer close-unsaved-template Escape
editor_open || fail "Annuler should keep the editor open"

# 4. Enregistrer sous le template.
step "4. save the template"
at 1000 46
choose "Enregistrer le template" "$out/grid.tm"
answer template-saved
printf '800\r\n600\r\nclRed\r\n5\r\n400\r\n300\r\n200,300,200,0\r\nSL\r\n200,100,400,100\r\n' >"$work/expected.tm"
cmp -s "$work/expected.tm" "$out/grid.tm" || fail "template bytes: $(od -c "$out/grid.tm" | head)"
close_editor # saved: nothing asked
editor_open && fail "the saved editor should close at once"
settle 0.5

# 5. Insérer des images dans un template: three photos, one tagged 6.
step "5. fill with photos"
click $((lx + 300)) $((ly + 200))
choose "Ouvrir un template" "$out/grid.tm"
settle 1
shot fill-mode
key ctrl+1   # zoom 100
find_canvas
press 100 150; choose "Choisir une photo" "$photos/Landscape_6.jpg"
press 600 150; choose "Choisir une photo" "$photos/Portrait_1.jpg"
press 200 450; choose "Choisir une photo" "$photos/Landscape_3.jpg"
# Placed again over the first, it takes its place; one placed in the empty cell is taken out.
press 100 150; choose "Choisir une photo" "$photos/Landscape_6.jpg"
press 650 450; choose "Choisir une photo" "$photos/Landscape_1.jpg"
tint=228,238,251 # the light tint of an empty cell, on screen only
near "$(page_pixel 700 550)" $tint 20 && fail "no photo in the last cell"
xdotool mousemove $((canvas_x + 700)) $((canvas_y + 550)); settle 0.3; key Delete
near "$(page_pixel 700 550)" $tint 20 || fail "Delete should take the photo out and show the empty cell"
shot photos-placed
step "5. drop files from another program"
# Two files dragged from another program onto the empty cell: the first (a
# phone's HEIC) fills it, the second has no empty cell left and is named;
# Ctrl+Z takes the drop back.
"$dragger" "$photos/../formats/heic-orientation-5.heic" "$photos/Landscape_8.jpg" >"$out/dragger.log" 2>&1 &
dragger_pid=$!
source_window=$(window '^mirale-drag-files$')
[ -n "$source_window" ] || fail "no drag source window"
geometry "$source_window"
xdotool mousemove $((X + 60)) $((Y + 60)) mousedown 1; settle 0.3
for step in 1 2 3 4; do
    xdotool mousemove $((X + 60 + (canvas_x + 700 - X - 60) * step / 4)) $((Y + 60 + (canvas_y + 550 - Y - 60) * step / 4))
    settle 0.25
done
# Meanwhile the cell the photo would land in is marked, on the screen only.
import -window root "$work/dragging.png"
near "$(pixel "$work/dragging.png" $((canvas_x + 760)) $((canvas_y + 340)))" $tint 20 \
    && fail "the cell the dragged files would land in should be marked"
shot drop-highlight
xdotool mouseup 1; settle 1.5
answer drop-left-over
kill "$dragger_pid" 2>/dev/null; wait "$dragger_pid" 2>/dev/null; dragger_pid=
near "$(page_pixel 700 550)" $tint 20 && fail "the dropped photo should fill the empty cell"
near "$(page_pixel 500 375)" 255,0,0 30 || fail "the dropped HEIC should stand upright (its red quarter top left)"
shot photos-dropped
key ctrl+z
near "$(page_pixel 700 550)" $tint 20 || fail "Ctrl+Z should take the dropped photo out again"
# A photo dragged with the mouse onto the empty cell moves there; Ctrl+Z puts it back.
xdotool mousemove $((canvas_x + 200)) $((canvas_y + 450)) mousedown 1; settle 0.3
xdotool mousemove $((canvas_x + 400)) $((canvas_y + 470)); settle 0.3
xdotool mousemove $((canvas_x + 650)) $((canvas_y + 500)); settle 0.3
shot photo-move-highlight
xdotool mouseup 1; settle 1.5
near "$(page_pixel 700 550)" $tint 20 && fail "the dragged photo should fill the empty cell"
near "$(page_pixel 100 560)" $tint 20 || fail "the cell the photo left should show as empty"
shot photo-moved
key ctrl+z
near "$(page_pixel 700 550)" $tint 20 || fail "Ctrl+Z should put the dragged photo back"
# Dragged onto the portrait, the two photos swap: both cells are marked
# meanwhile, the portrait's with a two-way arrow; Ctrl+Z swaps them back.
portrait=$(page_area 420 20 360 260)
xdotool mousemove $((canvas_x + 200)) $((canvas_y + 450)) mousedown 1; settle 0.3
xdotool mousemove $((canvas_x + 400)) $((canvas_y + 300)); settle 0.3
xdotool mousemove $((canvas_x + 600)) $((canvas_y + 150)); settle 0.3
shot photo-swap-highlight
xdotool mouseup 1; settle 1.5
[ "$(page_area 420 20 360 260)" != "$portrait" ] || fail "the dragged photo should swap with the portrait"
key ctrl+z
[ "$(page_area 420 20 360 260)" = "$portrait" ] || fail "Ctrl+Z should swap the two photos back"
# Dragged inside its own cell, the portrait photo moves up in it; Ctrl+Z puts it back.
before=$(page_area 420 20 360 260)
xdotool mousemove $((canvas_x + 600)) $((canvas_y + 220)) mousedown 1; settle 0.3
xdotool mousemove $((canvas_x + 600)) $((canvas_y + 190)); settle 0.3
xdotool mousemove $((canvas_x + 600)) $((canvas_y + 140)); settle 0.5
shot photo-framed-while-dragging
xdotool mouseup 1; settle 1.5
moved=$(page_area 420 20 360 260)
[ "$moved" != "$before" ] || fail "dragging inside the photo should move it in its cell"
key ctrl+z
[ "$(page_area 420 20 360 260)" = "$before" ] || fail "Ctrl+Z should put the photo back where it was in its cell"

# Alt+F4 asks about the photos; Annuler keeps them.
key alt+F4
answer close-unsaved-photos Escape
editor_open || fail "Annuler should keep the editor open"

# 6. Enregistrer l'image résultante.
step "6. save the result"
at 150 68
choose "Enregistrer l'image résultante" "$out/resultat.jpg"
answer result-saved
[ "$(identify -format '%w x %h' "$out/resultat.jpg")" = "800 x 600" ] || fail "result size"
white=255,255,255; red=255,0,0
near "$(pixel "$out/resultat.jpg" 300 40)" $white 20 || fail "the sub-cell above the line should stay white"
near "$(pixel "$out/resultat.jpg" 400 450)" $red 40 || fail "the full line should be red over the photos"
# Each filled cell, around the press that filled it, is far from a white page.
for p in "50+100" "550+100" "150+400"; do
    mean=$(convert "$out/resultat.jpg" -crop "100x100+$p" -format '%[fx:int(100*mean)]' info:)
    [ "$mean" -lt 85 ] || fail "no photo around $p (mean $mean%)"
done
mean=$(convert "$out/resultat.jpg" -crop "100x100+600+400" -format '%[fx:int(100*mean)]' info:)
[ "$mean" -ge 99 ] || fail "the empty cell should be white (mean $mean%)"

# 7. Exporter un fichier  modifiable.
step "7. export the package"
at 150 99
choose "Exporter un fichier modifiable" "$out/photos.me"
answer exported
entries=$(unzip -Z1 "$out/photos.me" | sort | tr '\n' ' ')
[ "$entries" = "images.txt images/0.bmp images/1.bmp images/2.bmp " ] || fail "package entries: $entries"
key alt+F4 # written and exported: nothing asked
editor_open && fail "the saved editor should close at once"
settle 0.5

# 8. Reopen, import the package, export again.
step "8. import the package"
click $((lx + 300)) $((ly + 200))
choose "Ouvrir un template" "$out/grid.tm"
settle 1
find_editor
at 150 130
choose "Importer un fichier modifiable" "$out/photos.me"
answer imported
shot photos-imported
at 150 99
choose "Exporter un fichier modifiable" "$out/again.me"
answer exported-again
[ "$(unzip -Z1 "$out/again.me" | sort | tr '\n' ' ')" = "$entries" ] || fail "second package entries"
cmp -s <(unzip -p "$out/photos.me" images.txt) <(unzip -p "$out/again.me" images.txt) || fail "rectangles differ"
for n in 0 1 2; do
    cmp -s <(unzip -p "$out/photos.me" images/$n.bmp) <(unzip -p "$out/again.me" images/$n.bmp) || fail "bitmap $n differs"
done
close_editor
editor_open && fail "the exported editor should close at once"
settle 0.5

# 8. The page decorated in the Décor panel beside it: a frame laid over the
# photos (a blue band along the top, a white label in the middle, the rest
# transparent) and a text on the label, filled from the project's values.
step "8. an image and a text over the page"
convert -size 800x600 xc:none -fill '#0000ff' -draw 'rectangle 0 0 799 39' \
    -fill white -draw 'rectangle 150 200 649 399' "$work/frame.png"
fill_grid
press 100 150; choose "Choisir une photo" "$photos/Landscape_6.jpg"
at 1417 460 # Ajouter une image…
choose "Choisir une image du décor" "$work/frame.png"
settle 1
near "$(page_pixel 300 20)" 0,0,255 40 || fail "the frame's band should lie over the page"
at 1417 488 # Ajouter un texte
at 1470 596; key ctrl+a; xdotool type --delay 20 "{nom}"; key Return
at 1521 858; key F2; key ctrl+a; xdotool type --delay 20 "Julie"; key Return
settle 1
shot decor
at 150 68
choose "Enregistrer l'image résultante" "$out/decor.jpg"
answer decor-saved
near "$(pixel "$out/decor.jpg" 300 20)" 0,0,255 40 || fail "the frame's opaque band should win over the page"
mean=$(convert "$out/decor.jpg" -crop "100x100+50+100" -format '%[fx:int(100*mean)]' info:)
[ "$mean" -lt 85 ] || fail "the photo should show through the frame's transparent part (mean $mean%)"
# The label is white but for the text's ink.
ink=$(convert "$out/decor.jpg" -crop "480x180+160+210" -colorspace gray -threshold 50% -format '%[fx:int(1000*(1-mean))]' info:)
[ "$ink" -gt 5 ] && [ "$ink" -lt 400 ] || fail "the text should be written on the label (ink $ink per thousand)"
key ctrl+s
choose "Enregistrer le projet" "$out/decor.mirale"
answer decor-project-saved
described=$(unzip -p "$out/decor.mirale" project.json)
grep -q '"{nom}"' <<<"$described" && grep -q '"Julie"' <<<"$described" || fail "the project should keep the text and its value"
close_editor
editor_open && fail "the saved decorated editor should close at once"
settle 0.5

step "9. an A4 page split in three"
# 9. Créer un template from the "A4 paysage" format: 3508 x 2480 at 300 dpi.
click $((lx + 300)) $((ly + 60))
dialog=$(window 'Définition de la taille du template')
[ -n "$dialog" ] || fail "no size dialog"
geometry "$dialog"
click $((X + 240)) $((Y + 73)) # the list of formats opens
xdotool type --delay 20 "A4 pa"; settle 0.5; key Return
shot size-dialog-a4
click $((X + 370)) $((Y + 236))
settle 1.5
find_canvas
# Split into three with the page's menu: full lines at Round(k x 3508 / 3).
xdotool mousemove $((canvas_x + 300)) $((canvas_y + 300)) click 3; settle 0.8
shot cell-menu
key Down; key Return; settle 0.8
shot equal-split-dialog
key ctrl+a; xdotool type 3; settle 0.3; key Return
at 1000 46
choose "Enregistrer le template" "$out/a4.tm"
answer a4-saved
[ "$(head -2 "$out/a4.tm" | tr -d '\r' | tr '\n' ' ')" = "3508 2480 " ] || fail "A4 paysage size: $(head -2 "$out/a4.tm")"
[ "$(sed -n 5p "$out/a4.tm" | tr -d '\r')" = "1169,2339" ] || fail "split in three: $(sed -n 5p "$out/a4.tm")"
close_editor
editor_open && fail "the saved editor should close at once"

step "10. a recent template"
# 10. The launcher lists the templates saved, the last first: a click on the
# A4 one edits it at once, with no dialog.
settle 0.5
shot recent-list
click $((lx + 60)) $((ly + 374))
settle 1.5
find_editor
[ -z "$(xdotool search --onlyvisible --name '^Ouvrir un template$' 2>/dev/null)" ] || fail "the recent template asked for a file"
shot recent-opened
close_editor
editor_open && fail "the recent template should close at once"
stop_mirale

step "11. a template given on the command line"
# 11. A template given on the command line, as the file manager does: the
# editor opens on it, over the launcher.
"$mirale" "$out/grid.tm" >>"$out/mirale.log" 2>&1 &
pid=$!
settle 2.5
find_editor
[ -z "$(xdotool search --onlyvisible --name '^Ouvrir un template$' 2>/dev/null)" ] || fail "the template given asked for a file"
shot opened-by-argument
close_editor
editor_open && fail "the template given should close at once"
stop_mirale

# 12. A template given that is not there: the message names it (the
# launcher, the editor behind and the box are the three "Mirale" windows),
# the editor closes and the launcher stays.
step "12. a missing template given on the command line"
"$mirale" "$out/absent.tm" >>"$out/mirale.log" 2>&1 &
pid=$!
answer missing-template-named
settle 1
[ "$(xdotool search --onlyvisible --name '^Mirale$' 2>/dev/null | wc -l)" -eq 1 ] || fail "the launcher alone should stay"
shot launcher-stays
stop_mirale

# 13. A crash: the work since the last save comes back from its recovery
# copy, page for page, and a template being drawn line for line. Nothing the earlier steps did is left to recover.
step "13. a crash, and the work recovered"
copies() { find "$XDG_DATA_HOME" -path '*/recovery/editor-*.mirale' 2>/dev/null; }
[ -z "$(copies)" ] || fail "recovery copies left by saved or closed work: $(copies)"
export MIRALE_RECOVERY_SECONDS=1
"$mirale" >>"$out/mirale.log" 2>&1 &
pid=$!
launcher=$(window '^Mirale$')
[ -n "$launcher" ] || fail "no launcher"
settle 1
geometry "$launcher"; lx=$X; ly=$Y
fill_grid
press 100 150; choose "Choisir une photo" "$photos/Landscape_6.jpg"
press 600 150; choose "Choisir une photo" "$photos/Portrait_1.jpg"
# The portrait photo framed: dragged up inside its cell.
xdotool mousemove $((canvas_x + 600)) $((canvas_y + 220)) mousedown 1; settle 0.3
xdotool mousemove $((canvas_x + 600)) $((canvas_y + 190)); settle 0.3
xdotool mousemove $((canvas_x + 600)) $((canvas_y + 140)); settle 0.5
xdotool mouseup 1; settle 1.5
at 150 68
choose "Enregistrer l'image résultante" "$out/before-crash.jpg"
answer before-crash-saved
# The same photo placed again in its cell: the page as written, the work unsaved.
press 100 150; choose "Choisir une photo" "$photos/Landscape_6.jpg"
for i in $(seq 1 80); do
    [ -n "$(copies)" ] && break
    [ "$i" -eq 80 ] && fail "no recovery copy within 20 s of the change"
    sleep 0.25
done
settle 2 # a write under way ends
shot before-crash
kill -9 "$pid"; wait "$pid" 2>/dev/null; pid=
[ -n "$(copies)" ] || fail "the recovery copy should outlive the crash"
step "13. the recovery offered at start"
"$mirale" >>"$out/mirale.log" 2>&1 &
pid=$!
answer recovery-offer Return 2 # Récupérer, the default
settle 2
find_editor
shot recovered
# The recovered work is unsaved: closing asks, Annuler keeps it.
close_editor
answer close-unsaved-recovered Escape
editor_open || fail "Annuler should keep the recovered editor open"
at 150 68
choose "Enregistrer l'image résultante" "$out/after-crash.jpg"
answer after-crash-saved
cmp -s "$out/before-crash.jpg" "$out/after-crash.jpg" || fail "the recovered page differs from the page before the crash"
for i in $(seq 1 40); do
    [ -z "$(copies)" ] && break
    [ "$i" -eq 40 ] && fail "the recovery copy should go once the work is saved: $(copies)"
    sleep 0.25
done
close_editor
editor_open && fail "the saved recovered editor should close at once"
stop_mirale

# A template being drawn comes back too, with the line added since it was
# last saved.
step "13. lines added, a crash, and the template recovered"
"$mirale" "$out/grid.tm" >>"$out/mirale.log" 2>&1 &
pid=$!
settle 2.5
key ctrl+1   # zoom 100
find_canvas
action_x=$((ex + 540)); action_y=$((ey + 40))
action 0; press 700 450
near "$(page_pixel 700 550)" 255,0,0 40 || fail "the line at 700 should be drawn"
for i in $(seq 1 80); do
    [ -n "$(copies)" ] && break
    [ "$i" -eq 80 ] && fail "no recovery copy within 20 s of the line"
    sleep 0.25
done
settle 2 # a write under way ends
kill -9 "$pid"; wait "$pid" 2>/dev/null; pid=
step "13. the drawn template offered at start"
"$mirale" >>"$out/mirale.log" 2>&1 &
pid=$!
answer recovery-offer-template Return 2
settle 2
find_editor
shot recovered-template
at 1000 46
choose "Enregistrer le template" "$out/recovered.tm"
answer recovered-template-saved
[ "$(sed -n 5p "$out/recovered.tm" | tr -d '\r')" = "400,700" ] || fail "recovered lines: $(sed -n 5p "$out/recovered.tm")"
diff <(sed 5d "$out/grid.tm") <(sed 5d "$out/recovered.tm") >/dev/null || fail "the recovered template differs beyond its new line"
close_editor
editor_open && fail "the saved recovered template should close at once"
stop_mirale

# 14. "Nouveau à partir d'un modèle…": the passport sheet of the gallery opens
# as a new template, 10 × 15 cm lying at 300 dpi; saving asks for a file.
step "14. a ready template from the gallery"
"$mirale" >>"$out/mirale.log" 2>&1 &
pid=$!
launcher=$(window '^Mirale$')
[ -n "$launcher" ] || fail "no launcher"
settle 1
geometry "$launcher"
click $((X + 500)) $((Y + 60))
gallery=$(window "^Nouveau à partir d'un modèle\$")
[ -n "$gallery" ] || fail "no gallery"
geometry "$gallery"
# "Photos d'identité 35 × 45 mm", the sixth: second in the second row.
click $((X + 330)) $((Y + 300))
shot gallery
xdotool mousemove $((X + 330)) $((Y + 300)) click --repeat 2 --delay 80 1; settle 2
find_editor
shot ready-template
at 1000 46
choose "Enregistrer le template" "$out/passport.tm"
answer passport-saved
[ "$(head -2 "$out/passport.tm" | tr -d '\r' | tr '\n' ' ')" = "1772 1181 " ] || fail "passport sheet size: $(head -2 "$out/passport.tm")"
[ "$(sed -n 5p "$out/passport.tm" | tr -d '\r' | tr ',' '\n' | wc -l)" -eq 8 ] || fail "passport columns: $(sed -n 5p "$out/passport.tm")"
close_editor
editor_open && fail "the saved ready template should close at once"
stop_mirale

step "no stall of the window"
stalls=$(grep -h '^stall: ' "$out"/mirale*.log 2>/dev/null)
[ -z "$stalls" ] || fail "the window stalled over ${MIRALE_STALL_MS} ms:
$stalls"
step "done"
echo "e2e: 1 passed, 0 failed"
