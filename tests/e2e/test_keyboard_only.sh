#!/usr/bin/env bash
# The real game played and looked after with no pointer at all, only keys: Tab to "Nowa gra" (its
# focus frame on the screen), Space, a win typed, the next game by Enter, the editor opened by
# keys with a word added and one deleted (the question answered by Enter) and a category created,
# two options toggled and the file dialog left by Esc, About opened and closed, and Ctrl+Q.
# Every step is checked on the screen and on disk. The pointer is never moved.
# Usage: bash tests/e2e/test_keyboard_only.sh <path-of-built-quellmar>
# shellcheck source-path=SCRIPTDIR source=lib.sh
# shellcheck disable=SC2317  # the checks are called through e2e_wait
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# shellcheck source=editor.sh
source "$(dirname "${BASH_SOURCE[0]}")/editor.sh"

KEYS_BOX=(140 232 184 73)
TAK_BOX=(24 256 89 41)
ABOUT_BUTTON=(112 8 65 57)
OPCJE_BUTTON=(288 8 65 57)
OPCJE_TITLE='^Opcje$'
ABOUT_TITLE='^About$'
BROWSE_TITLE='^Browse$'
SETTINGS=""
OPCJE=""
ABOUT=""
# OK in the client area, below the caption bar and border the window draws itself.
ABOUT_OK=(274 189 89 30)

keys() {
    e2e_x xdotool key --delay 80 "$@" || e2e_fail "xdotool presses $*" "xdotool failed"
    sleep 0.2
}

# frame_on WINDOW BOX: the dotted focus frame runs along the top inside the button's edge.
frame_on() {
    local window=$1 left=$2 top=$3 width=$4
    e2e_snap "$window"
    e2e_count navy "$E2E_SHOT" $((left + 2)) $((top + 2)) $((width - 4)) 1
    ((E2E_N >= (width - 6) / 3))
}

no_frame_on() {
    e2e_snap "$1"
    e2e_count navy "$E2E_SHOT" $(($2 + 2)) $(($3 + 2)) $(($4 - 4)) 1
    ((E2E_N == 0))
}

expect_frame() {
    local what=$1
    shift
    if ! e2e_wait 3 frame_on "$@"; then
        e2e_fail "the focus frame on $what" "$E2E_N navy pixels along the top inside its edge"
    fi
    e2e_ok "focus frame on $what"
}

# tab_to WINDOW WHAT BOX: Tab until the button in BOX shows the focus frame.
tab_to() {
    local window=$1 what=$2 i
    shift 2
    for ((i = 0; i < 16; i++)); do
        if frame_on "$window" "$@"; then
            e2e_ok "Tab reached $what"
            return 0
        fi
        keys Tab
    done
    e2e_fail "Tab reaches $what" "no focus frame on it after 16 presses"
}

end_panel_up() {
    e2e_snap "$MAIN"
    e2e_count nonbg "$E2E_SHOT" "${KEYS_BOX[@]}"
    local covered=$E2E_N
    e2e_count dark "$E2E_SHOT" "${TAK_BOX[@]}"
    ((covered == 0 && E2E_N >= 30))
}

keyboard_up() {
    e2e_snap "$MAIN"
    e2e_count dark "$E2E_SHOT" "${KEYS_BOX[@]}"
    ((E2E_N >= 100))
}

# button_enabled WINDOW BOX: the button's caption is drawn black, not greyed.
button_enabled() {
    e2e_snap "$1"
    e2e_count dark "$E2E_SHOT" "${@:2}"
    ((E2E_N >= 20))
}

win_by_typing() {
    keys d o m
    if ! e2e_wait 5 end_panel_up; then
        e2e_fail "$1: typing d o m wins, the end panel with \"Tak\" is up" "not on the screen"
    fi
    e2e_ok "$1: won by typing"
}

setting_is() {
    grep -q "^\"$1\"=dword:0000000$2"$'\r'"\?$" "$SETTINGS" 2>/dev/null
}

expect_setting() {
    if ! e2e_wait 5 setting_is "$1" "$2"; then
        e2e_fail "$3: $1 stored as $2" "$(grep "^\"$1\"" "$SETTINGS" 2>/dev/null)"
    fi
    e2e_ok "$3: $1=$2 on disk"
}

expect_window() {
    e2e_wait_window 5 "$1" "$2"
}

expect_gone() {
    if ! e2e_wait 5 e2e_no_window "$1"; then
        e2e_fail "\"$2\" closes after $3" "still visible"
    fi
    e2e_ok "\"$2\" closed by $3"
}

# ---------------------------------------------------------------------------------------------

e2e_setup "${1:-}"
e2e_install_game
e2e_word_file uzytkownik.kat DOM
e2e_kat_index "uzytkownik.kat=Kategoria użytkownika"
SETTINGS=$E2E_TMP/config/Brenvale/Quellmar.reg
e2e_start_game
e2e_wait_main
MAIN=$E2E_WIN
main_active() {
    [[ $(e2e_x xdotool getactivewindow 2>/dev/null) == "$MAIN" ]]
}
e2e_wait 5 main_active || e2e_fail "the main window is active, so keys reach it" "another window is"

e2e_step "Tab shows the focus frame on \"Nowa gra\", and nothing before"
if ! no_frame_on "$MAIN" "${NOWA_GRA_BUTTON[@]}"; then
    e2e_fail "no focus frame before any key" "$E2E_N navy pixels"
fi
keys Tab
expect_frame "\"Nowa gra\"" "$MAIN" "${NOWA_GRA_BUTTON[@]}"
e2e_keep "focus-frame-nowa-gra"
keys Tab
expect_frame "\"About\"" "$MAIN" "${ABOUT_BUTTON[@]}"
if ! no_frame_on "$MAIN" "${NOWA_GRA_BUTTON[@]}"; then
    e2e_fail "the frame has left \"Nowa gra\"" "$E2E_N navy pixels still there"
fi
e2e_keep "focus-frame-about"
keys shift+Tab
expect_frame "\"Nowa gra\" again by Shift+Tab" "$MAIN" "${NOWA_GRA_BUTTON[@]}"

e2e_step "Space on \"Nowa gra\" starts a game; typing wins it"
keys space
if ! e2e_wait 5 keyboard_up; then
    e2e_fail "Space starts a game: the keyboard is up" "$E2E_N near-black pixels in the keyboard area"
fi
e2e_shown_slots "$MAIN"
((SHOWN == 3)) || e2e_fail "the strip shows the 3 slots of DOM" "$SHOWN slots"
win_by_typing "the first game"
e2e_keep "won"

e2e_step "Enter starts the next game"
keys Return
if ! e2e_wait 5 keyboard_up; then
    e2e_fail "Enter starts the next game: the keyboard is up" "$E2E_N near-black pixels in the keyboard area"
fi
e2e_ok "the next game is up"
win_by_typing "the next game"

e2e_step "the editor from the keys: add KOT"
tab_to "$MAIN" "\"Kategorie\"" "${KATEGORIE_BUTTON[@]}"
keys space
expect_window "$EDITOR_TITLE" "Edytor kategorii"
EDITOR=$E2E_WIN
tab_to "$EDITOR" "the editor's OK" "${EDITOR_OK[@]}"
e2e_keep "editor-ok-focused"
# OK, then the word list, the combo box, "Usuń kategorię" and the new word's edit.
keys Tab Tab Tab Tab
type_text kot
keys Tab
expect_frame "\"Dodaj wyraz\"" "$EDITOR" "${ADD_WORD[@]}"
keys space
e2e_expect_file uzytkownik.kat 'DOM\r\nKOT\r\n' "KOT added by Space"

e2e_step "delete DOM, the question answered by Enter"
tab_to "$EDITOR" "the editor's OK" "${EDITOR_OK[@]}"
# Tab makes the first row the list's current one; Space selects it.
keys Tab space
if ! e2e_wait 5 button_enabled "$EDITOR" "${DELETE_WORD[@]}"; then
    e2e_fail "a word chosen: \"Usuń wyraz\" is enabled (black caption)" "$E2E_N near-black pixels"
fi
e2e_keep "word-chosen"
keys Tab Tab Tab Tab
expect_frame "\"Usuń wyraz\"" "$EDITOR" "${DELETE_WORD[@]}"
keys space
e2e_wait_window 5 "$QUESTION_TITLE" "UWAGA !!!"
keys Return
expect_gone "$QUESTION_TITLE" "UWAGA !!!" "Enter"
e2e_expect_file uzytkownik.kat 'KOT\r\n' "DOM deleted"

e2e_step "create the category zwierzeta"
tab_to "$EDITOR" "the editor's OK" "${EDITOR_OK[@]}"
# Back from OK past "Podpowiedzi »" and the disabled "Dodaj kategorię": the first word, the
# description, the name.
keys shift+Tab shift+Tab shift+Tab shift+Tab
type_text zwierzeta
keys Tab
type_text Zwierzeta
keys Tab
type_text osa
keys Tab
expect_frame "\"Dodaj kategorię\"" "$EDITOR" "${ADD_CATEGORY[@]}"
e2e_keep "add-category-focused"
keys space
e2e_expect_file zwierzeta.kat 'OSA\r\n' "the new category"
e2e_expect_file kat.ini '[KATEGORIE]\r\nuzytkownik.kat=Kategoria u\xbfytkownika\r\nzwierzeta.kat=Zwierzeta\r\n' "the index"

e2e_step "Esc closes the editor; the focus is back on \"Kategorie\""
keys Escape
expect_gone "$EDITOR_TITLE" "Edytor kategorii" "Esc"
expect_frame "\"Kategorie\" again" "$MAIN" "${KATEGORIE_BUTTON[@]}"

e2e_step "Opcje: Space toggles the sounds off and the music on; the file dialog and Opcje close by Esc"
keys Tab
expect_frame "\"Opcje\"" "$MAIN" "${OPCJE_BUTTON[@]}"
keys space
expect_window "$OPCJE_TITLE" "Opcje"
OPCJE=$E2E_WIN
keys space
expect_setting PlaySound1 0 "the sound box unticked by Space"
keys Tab Tab Tab space
expect_setting PlaySound2 1 "the music box ticked by Space"
e2e_shot "options-toggled" "$OPCJE"
# The music file's edit, then its browse button.
keys Tab Tab space
expect_window "$BROWSE_TITLE" "Browse"
keys Escape
expect_gone "$BROWSE_TITLE" "Browse" "Esc"
keys Escape
expect_gone "$OPCJE_TITLE" "Opcje" "Esc after the file dialog"
expect_frame "\"Opcje\" again" "$MAIN" "${OPCJE_BUTTON[@]}"

e2e_step "About opens by Space; Tab goes over both links to OK, and Enter closes it"
keys shift+Tab shift+Tab
expect_frame "\"About\"" "$MAIN" "${ABOUT_BUTTON[@]}"
keys space
expect_window "$ABOUT_TITLE" "About"
ABOUT=$E2E_WIN
keys Tab Tab Tab
expect_frame "About's OK" "$ABOUT" "${ABOUT_OK[@]}"
e2e_keep "about-ok-focused"
keys Return
expect_gone "$ABOUT_TITLE" "About" "Enter on its OK"

e2e_step "Ctrl+Q quits"
keys ctrl+q
e2e_expect_exit "Ctrl+Q"
expect_setting PlaySound1 0 "after quitting"
expect_setting PlaySound2 1 "after quitting"
e2e_expect_file zwierzeta.kat 'OSA\r\n' "after quitting"
e2e_pass
