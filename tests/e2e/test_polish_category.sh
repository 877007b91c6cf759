#!/usr/bin/env bash
# A new category whose words hold Polish letters that in Windows-1250 are also valid UTF-8 (Ę Ż
# in KSIĘŻYC): created in the real editor, it is written and kept in Windows-1250 as more words
# follow, the editor shows its words as typed, and a game from it is won with the letters typed.
# Usage: bash tests/e2e/test_polish_category.sh <path-of-built-quellmar>
# shellcheck source-path=SCRIPTDIR source=lib.sh
# shellcheck disable=SC2317  # the checks are called through e2e_wait
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# shellcheck source=editor.sh
source "$(dirname "${BASH_SOURCE[0]}")/editor.sh"

# The first two rows of the word list.
ROWS_BOX=(10 24 200 27)
# The end panel: the keyboard's area empty of letters, its two buttons drawn; its middle line
# is empty after a win and names the word after a loss.
KEYS_BOX=(140 232 184 73)
TAK_BOX=(24 256 89 41)
NIE_BOX=(352 256 89 41)
ANSWER_BOX=(10 169 445 40)

# rows_shot FILE WHAT: the word list's first two rows, once they show text, cut out into FILE.
rows_shot() {
    e2e_expect_rows "$EDITOR" 2 "$2"
    e2e_snap "$EDITOR"
    convert "$E2E_SHOT" -crop "${ROWS_BOX[2]}x${ROWS_BOX[3]}+${ROWS_BOX[0]}+${ROWS_BOX[1]}" +repage "$1" ||
        e2e_fail "the rows can be cut out of a screenshot" "convert failed"
}

slots_are() {
    e2e_shown_slots "$MAIN"
    ((SHOWN == $1))
}

slots_of_either_word() {
    e2e_shown_slots "$MAIN"
    ((SHOWN == 7 || SHOWN == 5))
}

letter_grey() {
    e2e_letter_box "$1"
    e2e_snap "$MAIN"
    e2e_count dark "$E2E_SHOT" "${E2E_BOX[@]}"
    ((E2E_N == 0))
}

won() {
    e2e_snap "$MAIN"
    e2e_count nonbg "$E2E_SHOT" "${KEYS_BOX[@]}"
    local keys=$E2E_N
    e2e_count dark "$E2E_SHOT" "${TAK_BOX[@]}"
    local tak=$E2E_N
    e2e_count dark "$E2E_SHOT" "${NIE_BOX[@]}"
    local nie=$E2E_N
    e2e_count dark "$E2E_SHOT" "${ANSWER_BOX[@]}"
    PANEL_SEEN="keyboard area $keys non-background, Tak $tak and NIE $nie near-black, answer line $E2E_N near-black"
    ((keys == 0 && tak >= 30 && nie >= 30 && E2E_N == 0))
}

# ---------------------------------------------------------------------------------------------

e2e_setup "${1:-}"
e2e_install_game
# The default category's only word is too short to play. The pattern category holds the same
# words in UTF-8 with a byte-order mark, which nothing can misread: the editor's rows for the
# new category must look exactly as its rows do.
e2e_word_file uzytkownik.kat X
printf '\xEF\xBB\xBF%s\r\n' KSIĘŻYC ŚWIAT >"$(e2e_kat wzor.kat)" || e2e_fail "wzor.kat is written" "printf failed"
e2e_kat_index "uzytkownik.kat=Kategoria użytkownika" "wzor.kat=Wzor"
e2e_x setxkbmap -display "$DISPLAY" pl || e2e_fail "setxkbmap sets the Polish layout" "setxkbmap failed"
e2e_start_game
e2e_wait_main
MAIN=$E2E_WIN

e2e_step "create the category Kosmos with the first word księżyc"
open_editor
type_into kosmos "${CATEGORY_NAME[@]}"
type_into Kosmos "${DESCRIPTION[@]}"
type_into księżyc "${FIRST_WORD[@]}"
e2e_click_box "$EDITOR" "${ADD_CATEGORY[@]}"
e2e_expect_file kosmos.kat 'KSI\xca\xafYC\r\n' "the new category, in Windows-1250"
e2e_expect_rows "$EDITOR" 1 "the new category shown"

e2e_step "add the word świat"
type_into świat "${NEW_WORD[@]}"
e2e_click_box "$EDITOR" "${ADD_WORD[@]}"
e2e_expect_file kosmos.kat 'KSI\xca\xafYC\r\n\x8cWIAT\r\n' "after adding ŚWIAT, still Windows-1250"

e2e_step "the editor shows KSIĘŻYC and ŚWIAT as the pattern category does"
type_into Kosmos "${COMBO[@]}"
rows_shot "$E2E_TMP/kosmos.png" "Kosmos chosen"
e2e_keep "kosmos-rows"
type_into Wzor "${COMBO[@]}"
rows_shot "$E2E_TMP/wzor.png" "Wzor chosen"
e2e_keep "pattern-rows"
differing=$(compare -metric AE "$E2E_TMP/kosmos.png" "$E2E_TMP/wzor.png" null: 2>&1) || true
if [[ $differing != 0 ]]; then
    e2e_fail "the rows of Kosmos look as those of KSIĘŻYC and ŚWIAT in UTF-8" "$differing pixels differ"
fi
e2e_ok "the rows of Kosmos are those of KSIĘŻYC and ŚWIAT"

e2e_step "delete the pattern category: only Kosmos can be played"
e2e_click_box "$EDITOR" "${DELETE_CATEGORY[@]}"
answer_ok
if ! e2e_wait 5 test ! -e "$(e2e_kat wzor.kat)"; then
    e2e_fail "Kat/wzor.kat is deleted" "still there"
fi
close_editor
e2e_expect_file kosmos.kat 'KSI\xca\xafYC\r\n\x8cWIAT\r\n' "after the editor closed"

e2e_step "a game of 7 letters, won with K S I Ę Ż Y C"
# A new game never draws the word just abandoned: ŚWIAT drawn, the next game is KSIĘŻYC.
e2e_click_box "$MAIN" "${NOWA_GRA_BUTTON[@]}"
e2e_park_pointer
if ! e2e_wait 5 slots_of_either_word; then
    e2e_fail "the strip shows 7 (KSIĘŻYC) or 5 (ŚWIAT) slots" "$SHOWN slots"
fi
if ((SHOWN == 5)); then
    e2e_click_box "$MAIN" "${NOWA_GRA_BUTTON[@]}"
    e2e_park_pointer
fi
if ! e2e_wait 5 slots_are 7; then
    e2e_fail "the strip shows the 7 slots of KSIĘŻYC" "$SHOWN slots"
fi
e2e_keep "seven-slots"
e2e_ok "7 slots"
for letter in K S I Ę Ż Y; do
    e2e_click_letters "$MAIN" "$letter"
    if ! e2e_wait 5 letter_grey "$letter"; then
        e2e_fail "$letter is taken: its button turns grey" "$E2E_N near-black pixels in its box"
    fi
done
e2e_click_letters "$MAIN" C
if ! e2e_wait 5 won; then
    e2e_fail "the game is won: the end panel is up with an empty answer line" "$PANEL_SEEN"
fi
e2e_keep "won"
e2e_ok "won with K S I Ę Ż Y C"
e2e_click_box "$MAIN" "${ZAKONCZ_BUTTON[@]}"
e2e_expect_exit "\"Zakończ\"" "$MAIN"

e2e_pass
