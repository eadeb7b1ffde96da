# SPDX-License-Identifier: MIT
# The first steps of e2e.sh in English (LANGUAGE=en), sourced by it when
# MIRALE_E2E_ROAD=english, its helpers and the launcher already there: create
# a template, draw, save it, fill it with photos and write the result, the
# windows found and the dialogs answered by their English titles.

step "english: create a template"
click $((lx + 300)) $((ly + 60))
dialog=$(window 'Template Size')
[ -n "$dialog" ] || fail "no size dialog titled \"Template Size\""
geometry "$dialog"
xdotool mousemove $((X + 240)) $((Y + 128)) click --repeat 3 1; key ctrl+a; xdotool type 800
key Tab; key ctrl+a; xdotool type 600
shot english-size-dialog
click $((X + 370)) $((Y + 236))
settle 1.5
key ctrl+1   # zoom 50 -> 100
find_canvas
action_x=$((ex + 540)); action_y=$((ey + 40)); action_step=19

step "english: draw lines"
press 400 200
action 1; press 300 300
shot english-lines

step "english: save the template"
at 1000 46
choose "Save the Template" "$out/grid-en.tm"
answer english-template-saved
printf '800\r\n600\r\nclRed\r\n5\r\n400\r\n300\r\n\r\nSL\r\n\r\n' >"$work/expected-en.tm"
[ "$(head -6 "$out/grid-en.tm" | tr -d '\r')" = "$(head -6 "$work/expected-en.tm" | tr -d '\r')" ] \
    || fail "template bytes: $(od -c "$out/grid-en.tm" | head)"
close_editor
editor_open && fail "the saved editor should close at once"
settle 0.5

step "english: fill with photos"
click $((lx + 300)) $((ly + 200))
choose "Open a Template" "$out/grid-en.tm"
settle 1
key ctrl+1   # zoom 100
find_canvas
press 100 150; choose "Choose a Photo" "$photos/Landscape_6.jpg"
press 600 150; choose "Choose a Photo" "$photos/Portrait_1.jpg"
press 200 450; choose "Choose a Photo" "$photos/Landscape_3.jpg"
away
shot english-editor

step "english: save the result"
at 150 68
choose "Save the Finished Image" "$out/result-en.jpg"
answer english-result-saved
[ "$(identify -format '%w x %h' "$out/result-en.jpg")" = "800 x 600" ] || fail "result size"
mean=$(convert "$out/result-en.jpg" -crop "100x100+50+100" -format '%[fx:int(100*mean)]' info:)
[ "$mean" -lt 85 ] || fail "no photo in the first cell (mean $mean%)"
close_editor # the result written: nothing asked
editor_open && fail "the editor should close once its result is written"
stop_mirale
step "done"
echo "e2e_english: 1 passed, 0 failed"
exit 0
