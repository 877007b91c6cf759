#!/usr/bin/env bash
# Plays the real game from the keyboard with the Polish (programmer's) layout: Polish letters
# typed with AltGr, a plain letter, a shifted one, and Enter for "Tak" after the win.
# Usage: bash tests/e2e/test_typing.sh <path-of-built-quellmar>
# shellcheck source-path=SCRIPTDIR source=lib.sh
# shellcheck disable=SC2317  # the checks are called through e2e_wait
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

KEYS_BOX=(140 232 184 73)
TAK_BOX=(24 256 89 41)
MAIN=""

# letter_grey LETTER: its button is drawn disabled (no near-black pixel left) in a new screenshot.
letter_grey() {
    e2e_letter_box "$1"
    e2e_snap "$MAIN"
    e2e_count dark "$E2E_SHOT" "${E2E_BOX[@]}"
    ((E2E_N == 0))
}

letter_black() {
    ! letter_grey "$1"
}

# type_letter KEYS LETTER: presses KEYS (xdotool's names) and waits for LETTER's button to grey.
type_letter() {
    e2e_x xdotool key --delay 60 "$1" || e2e_fail "xdotool presses $1" "xdotool failed"
    if ! e2e_wait 5 letter_grey "$2"; then
        e2e_fail "$1 guesses $2: its button turns grey" "$E2E_N near-black pixels still in its box"
    fi
    e2e_ok "$1 guessed $2"
}

end_panel_up() {
    e2e_snap "$MAIN"
    e2e_count nonbg "$E2E_SHOT" "${KEYS_BOX[@]}"
    local keys=$E2E_N
    e2e_count dark "$E2E_SHOT" "${TAK_BOX[@]}"
    PANEL_SEEN="keyboard area: $keys non-background pixels; \"Tak\" box: $E2E_N near-black pixels"
    ((keys == 0 && E2E_N >= 30))
}

keyboard_up() {
    e2e_snap "$MAIN"
    e2e_count dark "$E2E_SHOT" "${KEYS_BOX[@]}"
    ((E2E_N >= 100))
}

e2e_setup "${1:-}"
e2e_install_game
e2e_word_file uzytkownik.kat ŻÓŁW
e2e_kat_index "uzytkownik.kat=Kategoria użytkownika"
e2e_start_game

e2e_step "a new game from the mouse, then the Polish layout"
e2e_wait_main
MAIN=$E2E_WIN
e2e_click_box "$MAIN" 16 8 73 57
e2e_park_pointer
if ! e2e_wait 5 keyboard_up; then
    e2e_fail "the keyboard is up for the game" "$E2E_N near-black pixels in the keyboard area"
fi
e2e_x setxkbmap -display "$DISPLAY" pl || e2e_fail "setxkbmap sets the Polish layout" "setxkbmap failed"
e2e_ok "layout: $(e2e_x setxkbmap -display "$DISPLAY" -query | awk '/layout/ {print $2}')"

e2e_step "letters typed on the keyboard guess as clicks would"
type_letter ISO_Level3_Shift+z Ż
type_letter ISO_Level3_Shift+o Ó
type_letter a A
e2e_keep "typed-z-o-a"
# Keys that are no letter of the keyboard, and a guessed letter again, change nothing.
e2e_x xdotool key --delay 60 q x 7 space Escape a || e2e_fail "xdotool presses q x 7 space Escape a" "xdotool failed"
sleep 0.5
if ! letter_black Ł; then
    e2e_fail "Ł is still to be guessed" "its button is grey"
fi
if end_panel_up; then
    e2e_fail "no game end from keys that are no letters" "the end panel is up"
fi
e2e_ok "q x 7 space Escape and a again changed nothing"
type_letter ISO_Level3_Shift+l Ł
e2e_x xdotool key shift+w || e2e_fail "xdotool presses shift+w" "xdotool failed"
if ! e2e_wait 5 end_panel_up; then
    e2e_fail "W wins the game: the end panel covers the keyboard" "$PANEL_SEEN"
fi
e2e_keep "won-by-typing"
e2e_ok "won from the keyboard"

e2e_step "Enter answers \"Tak\": a new game begins"
e2e_x xdotool key Return || e2e_fail "xdotool presses Return" "xdotool failed"
if ! e2e_wait 5 keyboard_up; then
    e2e_fail "the keyboard is up again after Enter" "$E2E_N near-black pixels in the keyboard area"
fi
if ! letter_black Ż; then
    e2e_fail "the new game's Ż button is enabled again" "it is grey"
fi
e2e_keep "after-enter"
e2e_game_running || e2e_fail "the game still runs" "it ended"
e2e_ok "a new game with every letter enabled"
e2e_pass
