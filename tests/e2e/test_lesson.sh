#!/usr/bin/env bash
# A lesson from one category: the player clicks the category heading, chooses one category
# from the menu, and every new game draws from it, also after a restart; choosing "Wszystkie
# kategorie" again plays all of them.
# Usage: bash tests/e2e/test_lesson.sh <path-of-built-quellmar>
# shellcheck source-path=SCRIPTDIR source=lib.sh
# shellcheck disable=SC2317  # the checks are called through e2e_wait
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

NOWA_GRA_BUTTON=(16 8 73 57)
ZAKONCZ_BUTTON=(376 8 65 57)
CATEGORY_HEADING=(24 86 90 24)
MAIN=""

# choose_in_menu DOWNS WHAT: opens the category menu by a click on the heading and takes the
# entry DOWNS presses of the Down key away ("Wszystkie kategorie" is the first).
choose_in_menu() {
    e2e_click_box "$MAIN" "${CATEGORY_HEADING[@]}"
    sleep 0.5
    e2e_shot_root "menu-$2"
    local keys=()
    for ((i = 0; i < $1; i++)); do keys+=(Down); done
    e2e_x xdotool key --delay 80 "${keys[@]}" Return || e2e_fail "xdotool chooses $2" "xdotool failed"
    sleep 0.3
}

# games SLOTS COUNT WHAT: COUNT new games, each showing a word of SLOTS letters.
games() {
    local i
    WANT=$1
    for ((i = 1; i <= $2; i++)); do
        e2e_click_box "$MAIN" "${NOWA_GRA_BUTTON[@]}"
        e2e_park_pointer
        if ! e2e_wait 5 eval 'e2e_shown_slots "$MAIN"; ((SHOWN == WANT))'; then
            e2e_fail "$3, game $i: a word of $1 letters" "$SHOWN slots"
        fi
    done
    e2e_ok "$3: $2 games of $1 letters"
}

# Two categories told apart by the length of their only word; the default one has a word too
# short to play.
e2e_setup "${1:-}"
e2e_install_game
e2e_word_file uzytkownik.kat X
e2e_word_file owoce.kat KIWI
e2e_word_file zwierzeta.kat KROKODYL
e2e_kat_index "uzytkownik.kat=Kategoria użytkownika" "owoce.kat=Owoce" "zwierzeta.kat=Zwierzęta"
SETTINGS=$E2E_TMP/config/Brenvale/Quellmar.reg
e2e_start_game
e2e_wait_main
MAIN=$E2E_WIN

e2e_step "choose Zwierzęta: every game draws from it"
# Wszystkie kategorie, Kategoria użytkownika, Owoce, Zwierzęta.
choose_in_menu 4 zwierzeta
games 8 4 "Zwierzęta chosen"
e2e_shot "lesson" "$MAIN"
grep -qa '"Category"="zwierzeta.kat"' "$SETTINGS" || e2e_fail "the choice is in the settings" "$(cat -v "$SETTINGS")"
e2e_ok "the settings hold Category=zwierzeta.kat"

e2e_step "restart: the lesson goes on with Zwierzęta"
e2e_click_box "$MAIN" "${ZAKONCZ_BUTTON[@]}"
e2e_expect_exit "\"Zakończ\"" "$MAIN"
e2e_start_game
e2e_wait_main
MAIN=$E2E_WIN
games 8 3 "after the restart"
e2e_shot "lesson-restarted" "$MAIN"

e2e_step "Owoce, then all categories again"
choose_in_menu 3 owoce
games 4 3 "Owoce chosen"
choose_in_menu 1 all
seen4=0 seen8=0
for ((i = 1; i <= 20 && (seen4 == 0 || seen8 == 0); i++)); do
    e2e_click_box "$MAIN" "${NOWA_GRA_BUTTON[@]}"
    e2e_park_pointer
    e2e_wait 5 eval 'e2e_shown_slots "$MAIN"; ((SHOWN == 4 || SHOWN == 8))' ||
        e2e_fail "all categories: a word of 4 or 8 letters" "$SHOWN slots"
    ((SHOWN == 4)) && seen4=1
    ((SHOWN == 8)) && seen8=1
done
((seen4 == 1 && seen8 == 1)) || e2e_fail "all categories: both Owoce and Zwierzęta come up within 20 games" \
    "Owoce $seen4, Zwierzęta $seen8"
e2e_ok "both categories came up in $((i - 1)) games"
e2e_click_box "$MAIN" "${ZAKONCZ_BUTTON[@]}"
e2e_expect_exit "\"Zakończ\"" "$MAIN"

e2e_pass
