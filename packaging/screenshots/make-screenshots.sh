#!/usr/bin/env bash
# Makes the screenshots the AppStream metadata names, from the real game under Xvfb with openbox
# at scale 1, into this folder: the start, a game being played, a lost game, the category editor.
# Run by hand after a change the pictures show; the homepage serves them under screenshots/.
# Usage: bash packaging/screenshots/make-screenshots.sh <path-of-built-quellmar>
# shellcheck source-path=SCRIPTDIR source=../../tests/e2e/lib.sh
# shellcheck disable=SC2317  # the checks are called through e2e_wait
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../../tests/e2e/lib.sh"
# shellcheck source=../../tests/e2e/editor.sh
source "$here/../../tests/e2e/editor.sh"

keep_as() { # keep_as NAME WINDOW: the window, its frame included, as NAME.png here
    e2e_snap "$2"
    cp "$E2E_SHOT" "$here/$1.png" || e2e_fail "$1.png is written" "cp failed"
    e2e_ok "$1.png: ${E2E_W}x${E2E_H}"
}

e2e_setup "${1:-}"
e2e_install_game
cp -r "$here/../../data/Kat/." "$E2E_GAME_DIR/Kat/" || e2e_fail "the shipped categories copy" "cp failed"
e2e_start_game
e2e_wait_main
MAIN=$E2E_WIN
e2e_park_pointer
keep_as start "$MAIN"

# A lost game shows its word in navy in the middle of the end panel; a won one leaves it empty.
lost_shown() {
    e2e_snap "$MAIN"
    e2e_count navy "$E2E_SHOT" 20 175 420 30
    ((E2E_N >= 50))
}

# The word is drawn at random: a word the letters below happen to spell is won, and another game
# is played, until one is lost.
lost=0
for attempt in 1 2 3 4 5 6 7 8; do
    e2e_step "a game: a few letters found, a few missed (game $attempt)"
    e2e_click_box "$MAIN" "${NOWA_GRA_BUTTON[@]}"
    e2e_park_pointer
    e2e_wait 5 eval 'e2e_shown_slots "$MAIN"; ((SHOWN > 0))' || e2e_fail "a word is laid out" "no slots"
    e2e_click_letters "$MAIN" A O E K
    e2e_park_pointer
    keep_as game "$MAIN"

    e2e_step "the game lost: the word shown"
    e2e_click_letters "$MAIN" B C D F G H I J L M N P R S T U W Y Z
    e2e_park_pointer
    if e2e_wait 3 lost_shown; then
        lost=1
        break
    fi
    e2e_log "this word was won: another game"
done
((lost == 1)) || e2e_fail "a game lost within 8 games" "every word was won"
keep_as end "$MAIN"

e2e_step "the category editor"
open_editor
keep_as editor "$EDITOR"
close_editor
e2e_pass
