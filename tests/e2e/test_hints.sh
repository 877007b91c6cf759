#!/usr/bin/env bash
# A hint the teacher writes in the editor: she opens the hint column, picks the word, types its
# hint and saves it; the word file stays a list of words, the hint goes to a file of its own. In
# the next game of that category the strip below the letters shows, F3 asks for the hint, which
# then shows, costing one miss.
# Usage: bash tests/e2e/test_hints.sh <path-of-built-quellmar>
# shellcheck source-path=SCRIPTDIR source=lib.sh
# shellcheck disable=SC2317  # the checks are called through e2e_wait
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# shellcheck source=editor.sh
source "$(dirname "${BASH_SOURCE[0]}")/editor.sh"

HINT_COLUMN_BUTTON=(8 413 105 30)
HINT_EDIT=(520 44 193 21)
# The main window's hint strip (client pixels) and the text in it.
HINT_TEXT=(145 386 560 40)
PICTURE=(465 0 248 313)

# The only playable word is KOT: the default category's word is too short to play.
e2e_setup "${1:-}"
e2e_install_game
e2e_word_file uzytkownik.kat X
e2e_word_file zwierzeta.kat KOT
e2e_kat_index "uzytkownik.kat=Kategoria użytkownika" "zwierzeta.kat=Zwierzęta"
e2e_start_game
e2e_wait_main
MAIN=$E2E_WIN
# The teacher types the category's name with the Polish layout.
e2e_x setxkbmap -display "$DISPLAY" pl || e2e_fail "setxkbmap sets the Polish layout" "setxkbmap failed"
e2e_geometry "$MAIN"
((E2E_W == 721 && E2E_H == 378)) || e2e_fail "the main window is 721x378 at start" "${E2E_W}x${E2E_H}"

e2e_step "a category without hints: no strip, the window keeps its size"
e2e_click_box "$MAIN" "${NOWA_GRA_BUTTON[@]}"
e2e_park_pointer
e2e_wait 5 eval 'e2e_shown_slots "$MAIN"; ((SHOWN == 3))' || e2e_fail "KOT is laid out" "$SHOWN slots"
e2e_geometry "$MAIN"
((E2E_H == 378)) || e2e_fail "no hint strip without hints" "height $E2E_H"
e2e_shot "no-hints" "$MAIN"
e2e_click_letters "$MAIN" K O T
e2e_ok "KOT played without hints"

e2e_step "the teacher writes the hint of KOT in the editor"
open_editor
e2e_geometry "$EDITOR"
((E2E_W == 508)) || e2e_fail "the editor is 508 wide with its hint column closed" "$E2E_W"
type_into "Zwierzęta" "${COMBO[@]}"
e2e_expect_rows "$EDITOR" 1 "Zwierzęta shown"
e2e_click_box "$EDITOR" "${HINT_COLUMN_BUTTON[@]}"
grow() {
    e2e_geometry "$EDITOR"
    ((E2E_W == 724))
}
e2e_wait 5 grow || e2e_fail "the editor grows by its hint column to 724" "$E2E_W"
e2e_click "$EDITOR" $((WORD_LIST_LEFT + 20)) $((WORD_LIST_TOP + ROW_HEIGHT / 2))
sleep 0.3
type_into "miauczy" "${HINT_EDIT[@]}"
e2e_x xdotool key Return || e2e_fail "xdotool presses Enter" "xdotool failed"
e2e_park_pointer
hint_saved() {
    [[ -f $(e2e_kat zwierzeta.kat.podpowiedzi) ]] && grep -q $'^KOT\tmiauczy$' "$(e2e_kat zwierzeta.kat.podpowiedzi)"
}
e2e_wait 5 hint_saved || e2e_fail "Kat/zwierzeta.kat.podpowiedzi holds KOT<TAB>miauczy" \
    "$(cat -A "$(e2e_kat zwierzeta.kat.podpowiedzi)" 2>&1)"
e2e_ok "the hint file holds the hint"
e2e_expect_file zwierzeta.kat 'KOT\r\n' "the word file is only words"
e2e_shot "editor-hint-column" "$EDITOR"
close_editor

e2e_step "the next game shows the hint strip, and F3 shows the hint at one miss"
e2e_click_box "$MAIN" "${NOWA_GRA_BUTTON[@]}"
e2e_park_pointer
tall() {
    e2e_geometry "$MAIN"
    ((E2E_H == 428))
}
e2e_wait 5 tall || e2e_fail "the main window grows by the hint strip to 428" "height $E2E_H"
e2e_wait 5 eval 'e2e_shown_slots "$MAIN"; ((SHOWN == 3))' || e2e_fail "KOT is laid out" "$SHOWN slots"
e2e_shot "hint-offered" "$MAIN"
OFFERED=$E2E_SHOT
e2e_count navy "$OFFERED" "${HINT_TEXT[@]}"
((E2E_N > 50)) || e2e_fail "the strip tells what the hint costs" "$E2E_N navy pixels"
e2e_x xdotool key F3 || e2e_fail "xdotool presses F3" "xdotool failed"
# box_sum IMAGE LEFT TOP WIDTH HEIGHT: a checksum of the box's pixels.
box_sum() {
    convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -alpha off rgb:- | md5sum
}
changed() {
    e2e_snap "$MAIN"
    [[ $(box_sum "$OFFERED" "${HINT_TEXT[@]}") != $(box_sum "$E2E_SHOT" "${HINT_TEXT[@]}") ]]
}
e2e_wait 5 changed || e2e_fail "F3 shows the hint in the strip" "the strip is unchanged"
e2e_keep "hint-shown"
SHOWN_SHOT=$E2E_SHOT
e2e_count navy "$SHOWN_SHOT" "${HINT_TEXT[@]}"
((E2E_N > 20)) || e2e_fail "the hint is written in the strip" "$E2E_N navy pixels"
# "miauczy" is shorter than what the cost text said: fewer letters are drawn.
NOW=$E2E_N
e2e_count navy "$OFFERED" "${HINT_TEXT[@]}"
((NOW < E2E_N)) || e2e_fail "the short hint replaced the longer cost text" "$NOW navy pixels, before $E2E_N"
# The miss it cost shows its piece of the gallows.
[[ $(box_sum "$OFFERED" "${PICTURE[@]}") != $(box_sum "$SHOWN_SHOT" "${PICTURE[@]}") ]] ||
    e2e_fail "one piece of the drawing appears for the hint" "the picture is unchanged"
e2e_ok "the hint shows and cost one miss"

e2e_step "the word is still played with the letters"
e2e_click_letters "$MAIN" K O T
e2e_shot "won-with-hint" "$MAIN"
e2e_click_box "$MAIN" "${ZAKONCZ_BUTTON[@]}"
e2e_expect_exit "\"Zakończ\"" "$MAIN"
e2e_pass
