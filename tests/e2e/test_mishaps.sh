#!/usr/bin/env bash
# The real game against a player's mishaps: a double-click on "Tak" starts one game and guesses
# nothing; Esc still closes a tool window after a click on the waiting main window; and SIGTERM
# after a win, once the audio device is open, ends the program.
# Usage: bash tests/e2e/test_mishaps.sh <path-of-built-quellmar>
# shellcheck source-path=SCRIPTDIR source=lib.sh
# shellcheck disable=SC2317  # the checks are called through e2e_wait
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

NOWA_GRA_BUTTON=(16 8 73 57)
ABOUT_BUTTON=(112 8 65 57)
TAK_BOX=(24 256 89 41)
# The picture panel: a click there lands on the waiting main window.
PICTURES=(480 20 200 200)

letter_enabled() { # letter_enabled LETTER: its button shows a black letter
    e2e_letter_box "$1"
    e2e_snap "$MAIN"
    e2e_count dark "$E2E_SHOT" "${E2E_BOX[@]}"
    ((E2E_N > 0))
}

e2e_setup "${1:-}"
e2e_install_game
e2e_install_sounds
e2e_word_file uzytkownik.kat KOT
e2e_kat_index "uzytkownik.kat=Kategoria użytkownika"
e2e_start_game
e2e_wait_main
MAIN=$E2E_WIN
e2e_park_pointer

e2e_step "win a game with the sound on, so the audio device is open"
e2e_click_box "$MAIN" "${NOWA_GRA_BUTTON[@]}"
sleep 0.5
e2e_click_letters "$MAIN" K O T
sleep 1
e2e_shot "won" "$MAIN"

e2e_step "a double-click on \"Tak\" starts the next game and guesses nothing"
e2e_letter_box Ś
e2e_geometry "$MAIN"
e2e_x xdotool mousemove --sync $((E2E_X + TAK_BOX[0] + TAK_BOX[2] / 2)) $((E2E_Y + TAK_BOX[1] + TAK_BOX[3] / 2)) \
    click --repeat 2 --delay 60 1 || e2e_fail "xdotool double-clicks" "xdotool failed"
e2e_park_pointer
sleep 0.5
if ! e2e_wait 3 letter_enabled Ś; then
    e2e_keep "after-double-click"
    e2e_fail "the letter under \"Tak\" (Ś) still enabled in the new game" "its button is grey: the click was a guess"
fi
e2e_keep "after-double-click"
e2e_ok "Ś is still enabled"

e2e_step "Esc closes the about window even after a click on the waiting main window"
e2e_click_box "$MAIN" "${ABOUT_BUTTON[@]}"
e2e_wait_window 5 '^About$' "About"
e2e_click_box "$MAIN" "${PICTURES[@]}"
sleep 0.5
e2e_x xdotool key Escape || e2e_fail "xdotool presses Esc" "xdotool failed"
if ! e2e_wait 5 e2e_no_window '^About$'; then
    e2e_shot_root "about-still-open"
    e2e_fail "Esc closes \"About\" after the click on the main window" "still visible"
fi
e2e_ok "\"About\" closed with Esc"

e2e_step "SIGTERM ends the game after a sound has played"
e2e_click_letters "$MAIN" K O T
sleep 1
kill -TERM "$E2E_GAME_PID"
if ! e2e_wait 5 e2e_game_gone; then
    e2e_fail "the game ends within 5 s of SIGTERM" "still running"
fi
wait "$E2E_GAME_PID" 2>/dev/null
E2E_GAME_PID=""
e2e_ok "the game ended"

e2e_pass
