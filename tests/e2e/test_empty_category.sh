#!/usr/bin/env bash
# A teacher types the name of an empty category into "Wybierz kategorię" in the letter case of
# the index: one notice comes, and only that category goes; the first category of the list and
# its words stay. A notice carries the game's title, so the windows of that title are counted.
# Usage: bash tests/e2e/test_empty_category.sh <path-of-built-quellmar>
# shellcheck source-path=SCRIPTDIR source=lib.sh
# shellcheck disable=SC2317  # the checks are called through e2e_wait
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

EDITOR_TITLE='^Edytor kategorii$'
GAME_TITLE='^Quellmar 2\.0$'
KATEGORIE_BUTTON=(200 8 65 57)
COMBO=(304 24 165 21)

same_bytes() {
    cmp -s "$1" "$2"
}

titled_windows_are() {
    [[ $(e2e_window_count "$GAME_TITLE") -eq $1 ]]
}

e2e_setup "${1:-}"
e2e_install_game
e2e_word_file dom.kat DACH OKNO ŚCIANA
: >"$E2E_GAME_DIR/Kat/pusta.kat"
e2e_word_file uzytkownik.kat MÓJ
e2e_kat_index "dom.kat=Dom" "pusta.kat=Pusta" "uzytkownik.kat=Kategoria użytkownika"
cp "$E2E_GAME_DIR/Kat/dom.kat" "$E2E_TMP/dom.kat"
cp "$E2E_GAME_DIR/Kat/uzytkownik.kat" "$E2E_TMP/uzytkownik.kat"
e2e_start_game
e2e_wait_main
MAIN=$E2E_WIN

e2e_step "open the editor and type Pusta into the category box"
e2e_click_box "$MAIN" "${KATEGORIE_BUTTON[@]}"
e2e_wait_window 5 "$EDITOR_TITLE" "Edytor kategorii"
EDITOR=$E2E_WIN
e2e_click_box "$EDITOR" "${COMBO[@]}"
e2e_x xdotool key --clearmodifiers ctrl+a BackSpace || e2e_fail "xdotool presses keys" "xdotool failed"
e2e_x xdotool type --delay 40 "Pusta" || e2e_fail "xdotool types Pusta" "xdotool failed"

e2e_step "one notice, answered with Enter"
if ! e2e_wait 5 titled_windows_are 2; then
    e2e_fail "the main window and one notice carry the game's title" \
        "$(e2e_window_count "$GAME_TITLE") windows"
fi
e2e_shot_root "notice"
e2e_x xdotool key Return || e2e_fail "xdotool presses Enter" "xdotool failed"
if ! e2e_wait 5 titled_windows_are 1; then
    e2e_fail "the notice closes after Enter" "$(e2e_window_count "$GAME_TITLE") windows of the game's title"
fi
# A second notice would come at once: give it time to show.
sleep 2
if ! titled_windows_are 1; then
    e2e_shot_root "second-notice"
    e2e_fail "no second notice" "$(e2e_window_count "$GAME_TITLE") windows of the game's title"
fi
e2e_ok "one notice"

e2e_step "only the empty category is gone"
if ! e2e_wait 5 test ! -e "$E2E_GAME_DIR/Kat/pusta.kat"; then
    e2e_fail "Kat/pusta.kat is removed" "still there"
fi
same_bytes "$E2E_GAME_DIR/Kat/dom.kat" "$E2E_TMP/dom.kat" || e2e_fail "Kat/dom.kat unchanged" "changed or gone"
same_bytes "$E2E_GAME_DIR/Kat/uzytkownik.kat" "$E2E_TMP/uzytkownik.kat" ||
    e2e_fail "Kat/uzytkownik.kat unchanged" "changed or gone"
expected=$(printf '[KATEGORIE]\r\ndom.kat=Dom\r\nuzytkownik.kat=Kategoria użytkownika\r\n' |
    iconv -f UTF-8 -t WINDOWS-1250 | od -An -tx1 | tr -d ' \n')
seen=$(od -An -tx1 "$E2E_GAME_DIR/Kat/kat.ini" | tr -d ' \n')
[[ $seen == "$expected" ]] || e2e_fail "kat.ini without the empty category's line alone" "bytes $seen"
e2e_ok "dom.kat, uzytkownik.kat and their index lines stay"
e2e_game_running || e2e_fail "the game still runs" "it exited"

e2e_pass
