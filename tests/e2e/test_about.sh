#!/usr/bin/env bash
# The about window of the real game: it opens from the toolbar, blocks the main window while it is
# open, closes with Esc and with its OK button, and gives control back to the main window.
# Usage: bash tests/e2e/test_about.sh <path-of-built-quellmar>
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

ABOUT_TITLE='^About$'
OPCJE_TITLE='^Opcje$'
ABOUT_BUTTON=(112 8 65 57)
OPCJE_BUTTON=(288 8 65 57)
ZAKONCZ_BUTTON=(376 8 65 57)
# The about window draws its own border (2 px) and caption bar (16 px) around its 366 x 207 client
# area, so that no window manager can put buttons on it.
ABOUT_OK=($((2 + 272)) $((18 + 171)) 89 30)
OPCJE_OK=(224 195 89 30)

# check_client_size ID TITLE WIDTH HEIGHT
check_client_size() {
    e2e_geometry "$1"
    if ((E2E_W != $3 || E2E_H != $4)); then
        e2e_fail "\"$2\" client area $3 x $4" "$E2E_W x $E2E_H"
    fi
    e2e_ok "\"$2\" client area $E2E_W x $E2E_H at ($E2E_X, $E2E_Y)"
}

# wait_gone PATTERN TITLE WHAT
wait_gone() {
    if ! e2e_wait 5 e2e_no_window "$1"; then
        e2e_fail "$3: window \"$2\" hidden within 5 s" "still visible"
    fi
    e2e_ok "\"$2\" is gone"
}

# close_offered ID: whether the window's Motif hints leave the window manager's close function on
# (no hints, all functions but the listed ones, or the close bit among the listed ones). Openbox
# keeps its close button whatever the hints say, so the hints are what shows the game's intent.
close_offered() {
    local hints flags functions
    hints=$(e2e_x xprop -id "$1" _MOTIF_WM_HINTS 2>/dev/null)
    if [[ $hints != *=* ]]; then
        return 0
    fi
    IFS=', ' read -r flags functions _ <<<"${hints#*= }"
    if (((flags & 1) == 0)); then
        return 0
    fi
    if ((functions & 1)); then
        ((!(functions & 0x20)))
    else
        ((functions & 0x20))
    fi
}

open_about() {
    e2e_click_box "$MAIN" "${ABOUT_BUTTON[@]}"
    e2e_wait_window 5 "$ABOUT_TITLE" "About"
    ABOUT=$E2E_WIN
}

e2e_setup "${1:-}"
e2e_install_game
e2e_word_file uzytkownik.kat KOT ŻABA
e2e_kat_index "uzytkownik.kat=Kategoria użytkownika"
e2e_start_game

e2e_step "the main window appears with a client area of 721 x 378"
e2e_wait_main
MAIN=$E2E_WIN
check_client_size "$MAIN" "Quellmar 2.0" 721 378
e2e_shot "main" "$MAIN"
if ! e2e_no_window "$ABOUT_TITLE" || ! e2e_no_window "$OPCJE_TITLE"; then
    e2e_fail "no tool window open at start" "\"About\" or \"Opcje\" is visible"
fi

e2e_step "\"About\" opens the about window: 366 x 207 inside its own caption bar and border"
open_about
check_client_size "$ABOUT" "About" 370 227
extents=$(e2e_x xprop -id "$ABOUT" _NET_FRAME_EXTENTS 2>/dev/null)
if [[ $extents == *=* && ${extents#*= } != "0, 0, 0, 0" ]]; then
    e2e_fail "no window-manager frame (and so no buttons) around \"About\"" "$extents"
fi
e2e_ok "\"About\" has no window-manager frame, so no close, minimise or maximise button"
e2e_shot_root "about-open"

e2e_step "while \"About\" is open a click on \"Opcje\" of the main window does nothing"
e2e_click_box "$MAIN" "${OPCJE_BUTTON[@]}"
# Give a click that did get through ample time to show its window.
sleep 1.5
if ! e2e_no_window "$OPCJE_TITLE"; then
    e2e_shot_root "opcje-opened-through-about"
    e2e_fail "no \"Opcje\" window while \"About\" is open (the main window is disabled)" \
        "the \"Opcje\" window opened"
fi
if ! e2e_has_window "$ABOUT_TITLE"; then
    e2e_fail "\"About\" still open after the click on the main window" "\"About\" is gone"
fi
e2e_ok "no \"Opcje\" window, \"About\" still open"

e2e_step "Esc closes the about window"
e2e_geometry "$ABOUT"
e2e_x xdotool mousemove --sync $((E2E_X + 120)) $((E2E_Y + 130)) >/dev/null
e2e_x xdotool windowactivate --sync "$ABOUT" >/dev/null 2>&1 || e2e_x xdotool windowfocus --sync "$ABOUT"
e2e_x xdotool key Escape
wait_gone "$ABOUT_TITLE" "About" "after Esc"
e2e_shot "after-esc" "$MAIN"

e2e_step "\"About\" opens it again (the main window took input back) and its OK closes it"
open_about
e2e_shot_root "about-again"
e2e_click_box "$ABOUT" "${ABOUT_OK[@]}"
wait_gone "$ABOUT_TITLE" "About" "after its OK"

e2e_step "\"Opcje\" now opens the options window"
e2e_click_box "$MAIN" "${OPCJE_BUTTON[@]}"
e2e_wait_window 5 "$OPCJE_TITLE" "Opcje"
OPCJE=$E2E_WIN
e2e_shot_root "opcje-open"
if ! close_offered "$OPCJE"; then
    e2e_fail "\"Opcje\" keeps its close box" "$(e2e_x xprop -id "$OPCJE" _MOTIF_WM_HINTS)"
fi
e2e_ok "\"Opcje\" is open, with a close box"

e2e_step "the options window's OK closes it and \"Zakończ\" ends the program"
e2e_click_box "$OPCJE" "${OPCJE_OK[@]}"
wait_gone "$OPCJE_TITLE" "Opcje" "after its OK"
e2e_click_box "$MAIN" "${ZAKONCZ_BUTTON[@]}"
e2e_expect_exit "\"Zakończ\""

e2e_pass
