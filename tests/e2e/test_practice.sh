#!/usr/bin/env bash
# The practice of the words lost: a word lost in one game is in the player's record, comes back
# in "Powtórka" after a restart and leaves it after two right guesses, while "Wyniki" shows it.
# Usage: bash tests/e2e/test_practice.sh <path-of-built-quellmar>
# shellcheck source-path=SCRIPTDIR source=lib.sh
# shellcheck disable=SC2317  # the checks are called through e2e_wait
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

NOWA_GRA_BUTTON=(16 8 73 57)
ZAKONCZ_BUTTON=(376 8 65 57)
CATEGORY_HEADING=(24 86 90 24)
MAIN=""
SEEN=""

# menu_entry DOWNS LABEL: opens the category menu by a click on the heading, keeps a shot of
# the screen under LABEL and takes the entry DOWNS presses of the Down key away.
menu_entry() {
    e2e_click_box "$MAIN" "${CATEGORY_HEADING[@]}"
    sleep 0.5
    e2e_shot_root "menu-$2"
    local keys=() i
    for ((i = 0; i < $1; i++)); do keys+=(Down); done
    e2e_x xdotool key --delay 80 "${keys[@]}" Return || e2e_fail "xdotool chooses $2" "xdotool failed"
    sleep 0.3
    # A pointer that stays where it is cannot be moved there again with --sync.
    e2e_park_pointer
}

shows_slots() {
    e2e_shown_slots "$MAIN"
    ((SHOWN == $1))
}

# new_game SLOTS WHAT: "Nowa gra" shows a word of SLOTS letters.
new_game() {
    e2e_click_box "$MAIN" "${NOWA_GRA_BUTTON[@]}"
    e2e_park_pointer
    e2e_wait 5 shows_slots "$1" ||
        e2e_fail "$2: a word of $1 letters" "$SHOWN slots"
    e2e_ok "$2: a word of $1 letters"
}

record_holds() {
    SEEN=$(cat -A "$RECORD" 2>/dev/null)
    grep -qxF "$1" "$RECORD" 2>/dev/null
}

# expect_record LINE WHAT: the record file comes to hold LINE.
expect_record() {
    e2e_wait 5 record_holds "$1" || e2e_fail "$2: the record holds $(printf '%q' "$1")" "$SEEN"
    e2e_ok "$2: the record holds $(printf '%q' "$1")"
}

restart() {
    e2e_click_box "$MAIN" "${ZAKONCZ_BUTTON[@]}"
    e2e_expect_exit "\"Zakończ\"" "$MAIN"
    e2e_start_game
    e2e_wait_main
    MAIN=$E2E_WIN
}

# Two lessons told apart by the length of their only word; the default category's word is too
# short to play.
e2e_setup "${1:-}"
RECORD=$XDG_DATA_HOME/Brenvale/Quellmar/Wyniki.txt
e2e_install_game
e2e_word_file uzytkownik.kat X
e2e_word_file owoce.kat KIWI
e2e_word_file zwierzeta.kat KROKODYL
e2e_kat_index "uzytkownik.kat=Kategoria użytkownika" "owoce.kat=Owoce" "zwierzeta.kat=Zwierzęta"
e2e_start_game
e2e_wait_main
MAIN=$E2E_WIN

e2e_step "a game of Zwierzęta lost"
# Before any game the menu is as it always was: Wszystkie kategorie, then the three categories.
menu_entry 4 zwierzeta
new_game 8 "Zwierzęta"
e2e_click_letters "$MAIN" A B C E F G H I J M N P S
expect_record $'K\tzwierzeta.kat\t0\t1' "the loss"
expect_record "S"$'\t'"zwierzeta.kat"$'\t'"KROKODYL"$'\t'"$(date +%Y-%m-%d)"$'\t'"0" "the word lost, today"
e2e_shot "lost" "$MAIN"

e2e_step "Owoce chosen, then a restart"
# Wszystkie kategorie, Powtórka, Wyniki…, Kategoria użytkownika, Owoce.
menu_entry 5 owoce
new_game 4 "Owoce"
restart

e2e_step "Wyniki after the restart"
menu_entry 3 wyniki
e2e_wait_window 5 "^Wyniki$" "Wyniki"
sleep 0.5
e2e_shot_root "wyniki"
e2e_x xdotool key Escape
sleep 0.5

e2e_step "Powtórka: the word lost comes back until it is guessed right twice"
menu_entry 2 powtorka
for round in 1 2; do
    new_game 8 "Powtórka, game $round"
    e2e_click_letters "$MAIN" K R O D Y L
    expect_record $'K\tzwierzeta.kat\t'"$round"$'\t1' "the right guess $round"
done
expect_record "S"$'\t'"zwierzeta.kat"$'\t'"KROKODYL"$'\t'"$(date +%Y-%m-%d)"$'\t'"2" "guessed right twice"

e2e_step "nothing left to practise: the chosen category plays again"
new_game 4 "after the practice"
new_game 4 "after the practice, again"
e2e_click_box "$MAIN" "${CATEGORY_HEADING[@]}"
sleep 0.5
e2e_shot_root "menu-nothing-left"
e2e_x xdotool key Escape
sleep 0.3
e2e_park_pointer
e2e_click_box "$MAIN" "${ZAKONCZ_BUTTON[@]}"
e2e_expect_exit "\"Zakończ\"" "$MAIN"

e2e_pass
