#!/usr/bin/env bash
# A 32 MB word list of short lines dragged from another program onto the category editor of the
# real game: the progress window shows while the list is read (the game goes on answering), the
# notice then tells the words added, the file holds them all, and the game's peak memory grew
# by at most four times the list's size.
# Usage: bash tests/e2e/test_big_list_in.sh <path-of-built-quellmar>
# The helper that drags the file comes in QUELLMAR_E2E_HELPER.
# shellcheck source-path=SCRIPTDIR source=lib.sh
# shellcheck disable=SC2317  # the checks are called through e2e_wait
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

KATEGORIE_BUTTON=(200 8 65 57)
WORD_LIST=(8 24 273 361)
EDITOR_TITLE='^Edytor kategorii$'
PROGRESS_TITLE='^Lista wyrazów$'
TITLE='^Quellmar 2\.0$'
NOTICE=""
MAIN=""
HELPER=${QUELLMAR_E2E_HELPER:-}
DRAG_X=890
DRAG_Y=660
LIST_BYTES=$((32 << 20))

status_kb() {
    awk -v field="$1" '$1 == field { print $2 }' "/proc/$E2E_GAME_PID/status"
}

two_windows() {
    (($(e2e_window_count "$TITLE") == 2))
}

progress_shown() {
    (($(e2e_window_count "$PROGRESS_TITLE") == 1))
}

helper_said() {
    grep -qx "$2" "$1" 2>/dev/null
}

close_notice() {
    local id
    for id in $(e2e_windows "$TITLE"); do
        [[ $id != "$MAIN" ]] && NOTICE=$id
    done
    e2e_x xdotool windowactivate --sync "$NOTICE" key Return >/dev/null 2>&1 ||
        e2e_x xdotool key Return || e2e_fail "xdotool presses Enter" "xdotool failed"
    e2e_wait 5 eval '(($(e2e_window_count "$TITLE") == 1))' || e2e_fail "the notice closes with Enter" "still open"
}

# drag MODE FILE: drags FILE (as a file, or its text) from the helper onto the word list and
# drops it there; `dropped` is the time of the drop.
drag() {
    QT_QPA_PLATFORM=xcb "$HELPER" "$1" "$2" "$DRAG_X" "$DRAG_Y" >"$E2E_TMP/drag.out" 2>&1 &
    DRAG_PID=$!
    e2e_wait_window 10 '^e2e-drag$' "e2e-drag"
    local from_x from_y to_x to_y step
    e2e_geometry "$E2E_WIN"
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
    dropped=$SECONDS
    e2e_x xdotool mouseup 1 || e2e_fail "xdotool drops the file" "xdotool failed"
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

e2e_step "a 32 MB list of short lines dragged onto the word list"
# Five words of one to three letters over and over, up to the size (a whole line ends it).
yes $'A\nĄ\nB\nŻ\nKOT' | head -c "$LIST_BYTES" >"$E2E_TMP/lista.txt"
lines=$(wc -l <"$E2E_TMP/lista.txt")
[[ $(tail -c 1 "$E2E_TMP/lista.txt" | od -An -c | tr -d ' ') == '\n' ]] || lines=$((lines + 1))
rss_before=$(status_kb VmRSS:)
# The peak starts afresh from what the game holds now.
echo 5 >"/proc/$E2E_GAME_PID/clear_refs" 2>/dev/null || true
hwm_start=$(status_kb VmHWM:)
drag drag "$E2E_TMP/lista.txt"
# The game maps its progress window while it reads: its event loop runs during the import.
if ! e2e_wait 10 progress_shown; then
    e2e_shot_root "no-progress"
    e2e_fail "the progress window shows while the list is read" "$(e2e_window_count "$PROGRESS_TITLE") windows"
fi
e2e_shot "progress" "$(e2e_windows "$PROGRESS_TITLE")"
e2e_ok "the progress window is up $((SECONDS - dropped)) s after the drop"
if ! e2e_wait 120 two_windows; then
    e2e_shot_root "no-notice"
    e2e_fail "a notice opens after the import" "$(e2e_window_count "$TITLE") windows titled \"Quellmar 2.0\""
fi
e2e_ok "the notice is up $((SECONDS - dropped)) s after the drop"
hwm=$(status_kb VmHWM:)
e2e_wait 5 helper_said "$E2E_TMP/drag.out" copied || e2e_fail "the drag ends as a copy" "$(cat "$E2E_TMP/drag.out")"
wait "$DRAG_PID" 2>/dev/null

base=$((rss_before > hwm_start ? rss_before : hwm_start))
grown=$(((hwm - base) * 1024))
limit=$((4 * LIST_BYTES))
e2e_log "peak memory: $((hwm / 1024)) MB, $((base / 1024)) MB before the drop, grown $((grown >> 20)) MB (limit $((limit >> 20)) MB)"
((grown <= limit)) || e2e_fail "the peak memory grows by at most 4 x the list" "grown by $((grown >> 20)) MB"
saved=$(tr -cd '\n' <"$E2E_GAME_DIR/Kat/uzytkownik.kat" | wc -c)
((saved == lines + 1)) || e2e_fail "the category holds every line and DOM" "$saved lines, $lines in the list"
e2e_ok "$saved words saved, peak grown by $((grown >> 20)) MB"
close_notice

e2e_step "a 10 MB text dragged from another program onto the word list"
yes $'mango\nkiwi\nżurawina' | head -c $((10 << 20)) >"$E2E_TMP/tekst.txt"
drag dragtext "$E2E_TMP/tekst.txt"
if ! e2e_wait 60 two_windows; then
    e2e_shot_root "no-text-notice"
    e2e_fail "a notice opens after the dropped text" "$(e2e_window_count "$TITLE") windows titled \"Quellmar 2.0\""
fi
e2e_ok "the notice is up $((SECONDS - dropped)) s after the drop"
e2e_wait 5 helper_said "$E2E_TMP/drag.out" copied || e2e_fail "the drag ends as a copy" "$(cat "$E2E_TMP/drag.out")"
wait "$DRAG_PID" 2>/dev/null
text_lines=$(wc -l <"$E2E_TMP/tekst.txt")
[[ $(tail -c 1 "$E2E_TMP/tekst.txt" | od -An -c | tr -d ' ') == '\n' ]] || text_lines=$((text_lines + 1))
now=$(tr -cd '\n' <"$E2E_GAME_DIR/Kat/uzytkownik.kat" | wc -c)
((now == saved + text_lines)) || e2e_fail "the category gains every line of the text" "$((now - saved)) of $text_lines"
e2e_ok "$text_lines words more"

e2e_pass
