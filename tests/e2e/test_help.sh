#!/usr/bin/env bash
# The help of the real game: F1 and the small "?" at the right end of the toolbar open one page of
# text that the arrow keys move through; the main window waits meanwhile; Esc and OK close it and
# give the main window its input back; F1 in the category editor opens the help over the editor,
# and closing it leaves the editor open.
# Usage: bash tests/e2e/test_help.sh <path-of-built-quellmar>
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

HELP_TITLE='^Pomoc$'
OPCJE_TITLE='^Opcje$'
EDITOR_TITLE='^Edytor kategorii$'
# The toolbar lies at (8, 0) of the main window; the "?" fills its right margin.
HELP_BUTTON=(442 8 12 57)
OPCJE_BUTTON=(288 8 65 57)
KATEGORIE_BUTTON=(200 8 65 57)
ZAKONCZ_BUTTON=(376 8 65 57)
# The page and the OK button in the help's 560 x 440 client area.
PAGE=(10 10 520 382)
HELP_OK=(463 402 89 30)
# The blinking caret, drawn in one shot and not in another, is one line of a text's height.
CARET_PIXELS=60

focus_window() {
    if [[ $(e2e_x xdotool getactivewindow 2>/dev/null) == "$1" ]]; then
        return
    fi
    e2e_x xdotool windowactivate --sync "$1" >/dev/null 2>&1 || e2e_x xdotool windowfocus --sync "$1"
}

# press KEY ID: the key, sent to window ID once it has the keyboard.
press() {
    focus_window "$2"
    e2e_x xdotool key "$1" || e2e_fail "xdotool presses $1" "xdotool failed"
}

wait_help() {
    e2e_wait_window 5 "$HELP_TITLE" "Pomoc"
    HELP=$E2E_WIN
    e2e_geometry "$HELP"
    if ((E2E_W != 560 || E2E_H != 440)); then
        e2e_fail "\"Pomoc\" client area 560 x 440" "$E2E_W x $E2E_H"
    fi
}

wait_gone() {
    if ! e2e_wait 5 e2e_no_window "$1"; then
        e2e_fail "$3: window \"$2\" hidden within 5 s" "still visible"
    fi
    e2e_ok "\"$2\" is gone"
}

# page_shot LABEL: the help page as shown, kept; PAGE_SHOT names it and TEXT counts its dark pixels.
# The pointer stays parked from the first shot (parking it again where it is waits in vain).
page_shot() {
    e2e_snap "$HELP"
    e2e_keep "$1"
    PAGE_SHOT=$E2E_TMP/page-$1.png
    convert "$E2E_SHOT" -crop "${PAGE[2]}x${PAGE[3]}+${PAGE[0]}+${PAGE[1]}" +repage "$PAGE_SHOT"
    e2e_count dark "$E2E_SHOT" "${PAGE[@]}"
    TEXT=$E2E_N
}

# differing A B: sets E2E_N to how many pixels of the two pictures differ.
differing() {
    E2E_N=$(compare -metric AE "$1" "$2" null: 2>&1)
    [[ $E2E_N =~ ^[0-9]+$ ]] || e2e_fail "compare measures two page shots" "$E2E_N"
}

e2e_setup "${1:-}"
e2e_install_game
e2e_word_file uzytkownik.kat KOT ŻABA
e2e_kat_index "uzytkownik.kat=Kategoria użytkownika"
e2e_start_game

e2e_step "the main window shows the \"?\" in the toolbar's right margin, the rest of the margin plain"
e2e_wait_main
MAIN=$E2E_WIN
e2e_park_pointer
sleep 0.3
e2e_shot "main" "$MAIN"
e2e_count navy "$E2E_SHOT" "${HELP_BUTTON[@]}"
if ((E2E_N < 8)); then
    e2e_fail "a navy \"?\" in the toolbar's right margin" "$E2E_N navy pixels there"
fi
e2e_count nonbg "$E2E_SHOT" 456 2 9 70
if ((E2E_N != 0)); then
    e2e_fail "nothing drawn between the toolbar and the picture" "$E2E_N pixels there"
fi
e2e_ok "the \"?\" is there"

e2e_step "F1 opens the help, whose page shows text"
press F1 "$MAIN"
wait_help
sleep 0.3
page_shot "help-top"
TOP_SHOT=$PAGE_SHOT
if ((TEXT < 2000)); then
    e2e_fail "the page shows text" "$TEXT dark pixels on the page"
fi
e2e_shot_root "help-over-main"
e2e_ok "the help is open with its text ($TEXT dark pixels)"

e2e_step "the arrow keys move through the page: Page Down shows more of it, Ctrl+Home its top again"
press Next "$HELP"
press Next "$HELP"
sleep 0.3
page_shot "help-further"
differing "$TOP_SHOT" "$PAGE_SHOT"
if ((E2E_N < 5000)); then
    e2e_fail "the page scrolls with Page Down" "$E2E_N pixels differ from its top"
fi
press ctrl+Home "$HELP"
sleep 0.3
page_shot "help-top-again"
differing "$TOP_SHOT" "$PAGE_SHOT"
if ((E2E_N > CARET_PIXELS)); then
    e2e_fail "Ctrl+Home brings back the top of the page" "$E2E_N pixels differ from its top"
fi
e2e_ok "the page follows the keys"

e2e_step "while the help is open a click on \"Opcje\" does nothing"
e2e_click_box "$MAIN" "${OPCJE_BUTTON[@]}"
sleep 1.5
if ! e2e_no_window "$OPCJE_TITLE"; then
    e2e_fail "no \"Opcje\" while the help is open" "\"Opcje\" opened"
fi
e2e_ok "the main window waits"

e2e_step "Esc closes the help"
press Escape "$HELP"
wait_gone "$HELP_TITLE" "Pomoc" "after Esc"

e2e_step "the \"?\" opens the help again, and its OK closes it"
e2e_click_box "$MAIN" "${HELP_BUTTON[@]}"
wait_help
e2e_click_box "$HELP" "${HELP_OK[@]}"
wait_gone "$HELP_TITLE" "Pomoc" "after OK"

e2e_step "F1 in the category editor opens the help over it; Esc closes the help and leaves the editor"
e2e_click_box "$MAIN" "${KATEGORIE_BUTTON[@]}"
e2e_wait_window 5 "$EDITOR_TITLE" "Edytor kategorii"
EDITOR=$E2E_WIN
press F1 "$EDITOR"
wait_help
e2e_shot_root "help-over-editor"
press Escape "$HELP"
wait_gone "$HELP_TITLE" "Pomoc" "after Esc over the editor"
if ! e2e_has_window "$EDITOR_TITLE"; then
    e2e_fail "the editor stays open" "it closed with the help"
fi
press Escape "$EDITOR"
wait_gone "$EDITOR_TITLE" "Edytor kategorii" "after Esc"

e2e_step "the main window has its input back: \"Zakończ\" ends the program"
e2e_click_box "$MAIN" "${ZAKONCZ_BUTTON[@]}"
e2e_expect_exit "\"Zakończ\""

e2e_pass
