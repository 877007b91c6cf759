#!/usr/bin/env bash
# A teacher switched off "Zezwalaj na usunięcie wyrazów z kategorii" in an earlier session: the
# game started again refuses to delete a word, though nobody has opened "Opcje" since the start.
# Usage: bash tests/e2e/test_kept_permissions.sh <path-of-built-quellmar>
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

EDITOR_TITLE='^Edytor kategorii$'
QUESTION_TITLE='^UWAGA !!!$'
KATEGORIE_BUTTON=(200 8 65 57)
ZAKONCZ_BUTTON=(376 8 65 57)
DELETE_WORD=(304 120 89 25)
EDITOR_OK=(408 413 89 30)
WORD_LIST_LEFT=8
WORD_LIST_TOP=24
ROW_HEIGHT=13
WORDS='KOT\r\nOSA\r\nPIES\r\n'

e2e_setup "${1:-}"
e2e_install_game
e2e_word_file uzytkownik.kat KOT OSA PIES
e2e_kat_index "uzytkownik.kat=Kategoria użytkownika"
SETTINGS=$E2E_TMP/config/Brenvale/Quellmar.reg
mkdir -p "$(dirname "$SETTINGS")"
printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Brenvale\\Quellmar]\r\n"Del_Word"=dword:00000000\r\n\r\n' >"$SETTINGS"

e2e_step "start the game and open the editor, never \"Opcje\""
e2e_start_game
e2e_wait_main
MAIN=$E2E_WIN
e2e_click_box "$MAIN" "${KATEGORIE_BUTTON[@]}"
e2e_wait_window 5 "$EDITOR_TITLE" "Edytor kategorii"
EDITOR=$E2E_WIN
e2e_expect_rows "$EDITOR" 3 "the three words of the category"

e2e_step "select KOT and click \"Usuń wyraz\": nothing is asked and nothing deleted"
e2e_click "$EDITOR" $((WORD_LIST_LEFT + 40)) $((WORD_LIST_TOP + ROW_HEIGHT / 2))
e2e_click_box "$EDITOR" "${DELETE_WORD[@]}"
e2e_x xdotool key --clearmodifiers Delete || e2e_fail "xdotool presses Delete" "xdotool failed"
if e2e_wait 2 e2e_has_window "$QUESTION_TITLE"; then
    e2e_shot "question" "$E2E_WIN"
    e2e_fail "no question about deleting" "the question \"UWAGA !!!\" opened"
fi
e2e_expect_file uzytkownik.kat "$WORDS" "the words after the refused deletion"
e2e_keep "refused"
if e2e_has_window '^Opcje$'; then
    e2e_fail "\"Opcje\" never shown" "it is open"
fi

e2e_click_box "$EDITOR" "${EDITOR_OK[@]}"
e2e_wait 5 e2e_no_window "$EDITOR_TITLE" || e2e_fail "the editor closes with OK" "still visible"
e2e_click_box "$MAIN" "${ZAKONCZ_BUTTON[@]}"
e2e_expect_exit "\"Zakończ\"" "$MAIN"
grep -aq '"Del_Word"=dword:00000000' "$SETTINGS" || e2e_fail "Del_Word still 0 in the settings" "$(cat "$SETTINGS")"
e2e_ok "the switch stays off in the settings file"

e2e_pass
