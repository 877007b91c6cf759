#!/usr/bin/env bash
# The options window of the real game keeps what the player switched: with the sound box unticked a
# win is silent, and after a restart the box is still unticked. Sound goes to SDL's disk driver, so
# what was heard can be read back.
# Usage: bash tests/e2e/test_options.sh <path-of-built-quellmar>
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

OPCJE_TITLE='^Opcje$'
NOWA_GRA_BUTTON=(16 8 73 57)
OPCJE_BUTTON=(288 8 65 57)
OPCJE_OK=(224 195 89 30)
SOUND_BOX=(8 16 219 17)
WORDS_BOX=(8 40 225 17)
# The tick mark of a box lies in the small square at the left of its row.
TICK=(10 18 13 13)
TAK_BOX=(24 256 89 41)
AUDIO=""

open_options() {
    e2e_click_box "$MAIN" "${OPCJE_BUTTON[@]}"
    e2e_wait_window 5 "$OPCJE_TITLE" "Opcje"
    OPCJE=$E2E_WIN
}

close_options() {
    e2e_click_box "$OPCJE" "${OPCJE_OK[@]}"
    if ! e2e_wait 5 e2e_no_window "$OPCJE_TITLE"; then
        e2e_fail "\"Opcje\" closes with OK" "still visible"
    fi
}

# tick_dark TOP: near-black pixels in the tick square of the box whose row starts at TOP.
tick_dark() {
    e2e_snap "$OPCJE"
    e2e_count dark "$E2E_SHOT" "${TICK[0]}" $(($1 + 2)) "${TICK[2]}" "${TICK[3]}"
}

# box_state: sets SOUND_TICK and WORDS_TICK from a screenshot of the options window.
box_state() {
    tick_dark "${SOUND_BOX[1]}"
    SOUND_TICK=$E2E_N
    tick_dark "${WORDS_BOX[1]}"
    WORDS_TICK=$E2E_N
}

win_kot() {
    e2e_click_letters "$MAIN" K O T
    sleep 1
}

start_game() {
    e2e_start_game
    e2e_wait_main
    MAIN=$E2E_WIN
    e2e_park_pointer
}

e2e_setup "${1:-}"
e2e_install_game
e2e_install_sounds
e2e_word_file uzytkownik.kat KOT
e2e_kat_index "uzytkownik.kat=Kategoria użytkownika"
export E2E_AUDIO=disk
AUDIO=$E2E_TMP/audio.raw

e2e_step "untick the sound box in Opcje, then win: nothing is heard"
start_game
open_options
box_state
if ((SOUND_TICK < 10 || WORDS_TICK < 10)); then
    e2e_fail "both boxes ticked at first (a tick mark in each square)" "$SOUND_TICK and $WORDS_TICK near-black pixels"
fi
e2e_click_box "$OPCJE" 9 16 14 17
sleep 0.3
box_state
if ((SOUND_TICK * 2 > WORDS_TICK)); then
    e2e_fail "the sound box shows no tick after the click" "$SOUND_TICK against $WORDS_TICK near-black pixels"
fi
e2e_shot "sound-unticked" "$OPCJE"
close_options
e2e_click_box "$MAIN" "${NOWA_GRA_BUTTON[@]}"
sleep 0.5
win_kot
e2e_shot "silent-win" "$MAIN"
e2e_loudest "$AUDIO"
if ((E2E_N != 0)); then
    e2e_fail "a silent win" "samples up to $E2E_N in the mixed output"
fi
e2e_ok "the win was silent"
e2e_click_box "$MAIN" 376 8 65 57
e2e_wait 5 e2e_game_gone || e2e_fail "the game ends" "still running"
wait "$E2E_GAME_PID" 2>/dev/null
E2E_GAME_PID=""

e2e_step "after a restart the sound box is still unticked, and wins stay silent"
start_game
open_options
box_state
if ((SOUND_TICK * 2 > WORDS_TICK || WORDS_TICK < 10)); then
    e2e_fail "the sound box unticked, the word box ticked" "$SOUND_TICK and $WORDS_TICK near-black pixels"
fi
e2e_shot "after-restart" "$OPCJE"
e2e_ok "sound box unticked ($SOUND_TICK against $WORDS_TICK dark pixels)"
close_options
e2e_click_box "$MAIN" "${NOWA_GRA_BUTTON[@]}"
sleep 0.5
win_kot
e2e_loudest "$AUDIO"
if ((E2E_N != 0)); then
    e2e_fail "a silent win after the restart" "samples up to $E2E_N in the mixed output"
fi

e2e_step "ticking the box again makes the next win heard"
open_options
e2e_click_box "$OPCJE" 9 16 14 17
sleep 0.3
close_options
e2e_click_box "$MAIN" "${TAK_BOX[@]}"
sleep 0.5
win_kot
e2e_wait 5 test -s "$AUDIO" || true
sleep 1
e2e_loudest "$AUDIO"
if ((E2E_N < 1000)); then
    e2e_fail "the win sound in the mixed output" "samples up to $E2E_N"
fi
e2e_ok "heard: samples up to $E2E_N"

e2e_pass
