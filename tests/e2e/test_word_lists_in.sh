#!/usr/bin/env bash
# Word lists brought into the category editor of the real game in one step: a list of five lines
# pasted from the clipboard into the new-word edit, then a UTF-8 text file dragged from another
# program onto the word list. Each adds its words in one save, says what it skipped, and the
# words are on disk and in the list.
# Usage: bash tests/e2e/test_word_lists_in.sh <path-of-built-quellmar>
# The helper that owns the clipboard and drags the file comes in QUELLMAR_E2E_HELPER.
# shellcheck source-path=SCRIPTDIR source=lib.sh
# shellcheck disable=SC2317  # the checks are called through e2e_wait
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

KATEGORIE_BUTTON=(200 8 65 57)
NEW_WORD=(304 96 185 21)
WORD_LIST=(8 24 273 361)
EDITOR_TITLE='^Edytor kategorii$'
TITLE='^Quellmar 2\.0$'
HELPER=${QUELLMAR_E2E_HELPER:-}
DRAG_X=890
DRAG_Y=660

MAIN=""
EDITOR=""
NOTICE=""

two_windows() {
    (($(e2e_window_count "$TITLE") == 2))
}

# wait_notice WHAT: waits for a notice over the editor (the second window with the game's title).
wait_notice() {
    if ! e2e_wait 10 two_windows; then
        e2e_shot_root "no-notice"
        e2e_fail "$1: a notice opens" "$(e2e_window_count "$TITLE") windows titled \"Quellmar 2.0\""
    fi
    local id
    NOTICE=""
    for id in $(e2e_windows "$TITLE"); do
        [[ $id != "$MAIN" ]] && NOTICE=$id
    done
    [[ -n $NOTICE ]] || e2e_fail "$1: a notice besides the main window" "none"
}

close_notice() {
    e2e_x xdotool windowactivate --sync "$NOTICE" key Return >/dev/null 2>&1 ||
        e2e_x xdotool key Return || e2e_fail "xdotool presses Enter" "xdotool failed"
    e2e_wait 5 eval '(($(e2e_window_count "$TITLE") == 1))' || e2e_fail "the notice closes with Enter" "still open"
}

helper_said() {
    grep -qx "$2" "$1" 2>/dev/null
}

# ---------------------------------------------------------------------------------------------

e2e_setup "${1:-}"
[[ -x $HELPER ]] || e2e_fail "the e2e helper is built (QUELLMAR_E2E_HELPER)" "got '$HELPER'"
e2e_install_game
e2e_word_file uzytkownik.kat DOM
e2e_kat_index "uzytkownik.kat=Kategoria użytkownika"
e2e_start_game
e2e_wait_main
MAIN=$E2E_WIN
e2e_click_box "$MAIN" "${KATEGORIE_BUTTON[@]}"
e2e_wait_window 5 "$EDITOR_TITLE" "Edytor kategorii"
EDITOR=$E2E_WIN
e2e_park_pointer

e2e_step "a list of five lines pasted into the new-word edit"
printf 'mango\r\nkiwi\r\nbanan dojrzały\r\n\r\nżurawina\r\n' >"$E2E_TMP/list.txt"
QT_QPA_PLATFORM=xcb "$HELPER" clipboard "$E2E_TMP/list.txt" >"$E2E_TMP/clipboard.out" 2>&1 &
CLIPBOARD_PID=$!
e2e_wait 10 helper_said "$E2E_TMP/clipboard.out" ready || e2e_fail "the helper owns the clipboard" "$(cat "$E2E_TMP/clipboard.out")"
e2e_click_box "$EDITOR" "${NEW_WORD[@]}"
sleep 0.3
e2e_x xdotool key --clearmodifiers ctrl+v || e2e_fail "xdotool presses Ctrl+V" "xdotool failed"
wait_notice "the paste"
e2e_shot "pasted-notice" "$NOTICE"
e2e_expect_file uzytkownik.kat 'DOM\r\nKIWI\r\nMANGO\r\n\xafURAWINA\r\n' "three words of five lines"
close_notice
kill "$CLIPBOARD_PID" 2>/dev/null
e2e_expect_rows "$EDITOR" 4 "after the paste"
e2e_keep "pasted-list"
e2e_ok "4 rows: DOM KIWI MANGO ŻURAWINA"

e2e_step "a UTF-8 file dragged from another program onto the word list"
printf 'sikorka\nwróbel\nbocian\n' >"$E2E_TMP/ptaki.txt"
QT_QPA_PLATFORM=xcb "$HELPER" drag "$E2E_TMP/ptaki.txt" "$DRAG_X" "$DRAG_Y" >"$E2E_TMP/drag.out" 2>&1 &
DRAG_PID=$!
e2e_wait_window 10 '^e2e-drag$' "e2e-drag"
DRAG=$E2E_WIN
e2e_geometry "$DRAG"
from_x=$((E2E_X + E2E_W / 2)) from_y=$((E2E_Y + E2E_H / 2))
e2e_geometry "$EDITOR"
to_x=$((E2E_X + WORD_LIST[0] + WORD_LIST[2] / 2)) to_y=$((E2E_Y + WORD_LIST[1] + WORD_LIST[3] / 2))
e2e_x xdotool mousemove --sync "$from_x" "$from_y" mousedown 1 || e2e_fail "xdotool presses on the file" "xdotool failed"
sleep 0.5
for step in 1 2 3 4 5 6 7 8; do
    e2e_x xdotool mousemove --sync $((from_x + (to_x - from_x) * step / 8)) $((from_y + (to_y - from_y) * step / 8)) ||
        e2e_fail "xdotool drags" "xdotool failed"
    sleep 0.15
done
e2e_x xdotool mouseup 1 || e2e_fail "xdotool drops the file" "xdotool failed"
wait_notice "the drop"
e2e_shot "dropped-notice" "$NOTICE"
e2e_expect_file uzytkownik.kat 'BOCIAN\r\nDOM\r\nKIWI\r\nMANGO\r\nSIKORKA\r\nWR\xd3BEL\r\n\xafURAWINA\r\n' \
    "the file's three words"
close_notice
e2e_wait 5 helper_said "$E2E_TMP/drag.out" copied || e2e_fail "the drag ends as a copy" "$(cat "$E2E_TMP/drag.out")"
wait "$DRAG_PID" 2>/dev/null
e2e_expect_rows "$EDITOR" 7 "after the drop"
e2e_keep "dropped-file"
e2e_ok "7 rows"

e2e_pass
