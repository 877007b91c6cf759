#!/usr/bin/env bash
# The category editor of the real game: a new category is created, words are added to it and one
# is deleted; a game draws its word from that category, and so does a game after a restart;
# finally the category is deleted. Every step is checked on disk and on the screen.
# Usage: bash tests/e2e/test_category_editor.sh <path-of-built-quellmar>
# shellcheck source-path=SCRIPTDIR source=lib.sh
# shellcheck disable=SC2317  # the checks are called through e2e_wait
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# shellcheck source=editor.sh
source "$(dirname "${BASH_SOURCE[0]}")/editor.sh"

# A new game whose word can only come from the new category: OSA (3) or PIES (4).
new_game_from_new_category() {
    e2e_click_box "$MAIN" "${NOWA_GRA_BUTTON[@]}"
    e2e_park_pointer
    if ! e2e_wait 5 eval 'e2e_shown_slots "$MAIN"; ((SHOWN == 3 || SHOWN == 4))'; then
        e2e_fail "$1: the strip shows 3 (OSA) or 4 (PIES) slots" "$SHOWN slots"
    fi
    e2e_keep "$2"
    e2e_ok "$1: $SHOWN slots shown"
}

# ---------------------------------------------------------------------------------------------

e2e_setup "${1:-}"
e2e_install_game
# The default category's only word is too short to play: every game must draw from the new one.
e2e_word_file uzytkownik.kat X
e2e_kat_index "uzytkownik.kat=Kategoria użytkownika"
e2e_start_game
e2e_wait_main
MAIN=$E2E_WIN

e2e_step "create the category zwierzeta with the first word kot"
open_editor
type_into zwierzeta "${CATEGORY_NAME[@]}"
type_into Zwierzeta "${DESCRIPTION[@]}"
type_into kot "${FIRST_WORD[@]}"
e2e_click_box "$EDITOR" "${ADD_CATEGORY[@]}"
e2e_expect_file zwierzeta.kat 'KOT\r\n' "the new category"
e2e_expect_file kat.ini '[KATEGORIE]\r\nuzytkownik.kat=Kategoria u\xbfytkownika\r\nzwierzeta.kat=Zwierzeta\r\n' "the index"

e2e_step "choose it and add the words pies and osa"
type_into Zwierzeta "${COMBO[@]}"
type_into pies "${NEW_WORD[@]}"
e2e_click_box "$EDITOR" "${ADD_WORD[@]}"
e2e_expect_file zwierzeta.kat 'KOT\r\nPIES\r\n' "after adding PIES"
type_into osa "${NEW_WORD[@]}"
e2e_click_box "$EDITOR" "${ADD_WORD[@]}"
e2e_expect_file zwierzeta.kat 'KOT\r\nOSA\r\nPIES\r\n' "after adding OSA"
e2e_expect_rows "$EDITOR" 3 "after adding OSA"
e2e_keep "three-words"

e2e_step "delete the first word, KOT, after the question"
e2e_click "$EDITOR" $((WORD_LIST_LEFT + 40)) $((WORD_LIST_TOP + ROW_HEIGHT / 2))
e2e_click_box "$EDITOR" "${DELETE_WORD[@]}"
answer_ok
e2e_expect_file zwierzeta.kat 'OSA\r\nPIES\r\n' "after deleting KOT"
close_editor

e2e_step "a game draws its word from the new category"
new_game_from_new_category "first game" "first-game"

e2e_step "restart the game: the words are still there"
e2e_click_box "$MAIN" "${ZAKONCZ_BUTTON[@]}"
e2e_expect_exit "\"Zakończ\"" "$MAIN"
e2e_expect_file zwierzeta.kat 'OSA\r\nPIES\r\n' "after the restart"
e2e_start_game
e2e_wait_main
MAIN=$E2E_WIN
open_editor
type_into Zwierzeta "${COMBO[@]}"
e2e_expect_rows "$EDITOR" 2 "after the restart, OSA and PIES"
e2e_keep "restarted-editor"
e2e_ok "2 rows of text"

e2e_step "delete the category after the question"
e2e_click_box "$EDITOR" "${DELETE_CATEGORY[@]}"
answer_ok
if ! e2e_wait 5 test ! -e "$(e2e_kat zwierzeta.kat)"; then
    e2e_fail "Kat/zwierzeta.kat is deleted" "still there"
fi
e2e_expect_file kat.ini '[KATEGORIE]\r\nuzytkownik.kat=Kategoria u\xbfytkownika\r\n' "the index after deleting"
# The editor shows the default category again: its one word.
e2e_expect_rows "$EDITOR" 1 "after deleting the category"
e2e_keep "deleted"
close_editor
e2e_click_box "$MAIN" "${ZAKONCZ_BUTTON[@]}"
e2e_expect_exit "\"Zakończ\"" "$MAIN"

e2e_pass
