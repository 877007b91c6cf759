#!/usr/bin/env bash
# What a click cannot reach, a screen reader's press cannot either, in the real game over AT-SPI:
# the letters under the start panel and under the end panel, "Tak" and "NIE" while they are
# hidden, and the main window's buttons while "Opcje" is open read as disabled and their presses
# change nothing on the screen; the same presses where a click reaches start, win and quit a game.
# Usage: bash tests/e2e/test_hidden_presses.sh <path-of-built-quellmar>
# shellcheck source-path=SCRIPTDIR source=lib.sh
# shellcheck disable=SC2317  # the checks are called through e2e_wait
if [[ -z ${QUELLMAR_E2E_OWN_BUS:-} ]]; then
    exec dbus-run-session -- env QUELLMAR_E2E_OWN_BUS=1 bash "$0" "$@"
fi
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

ATSPI=(/usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/helper/atspi.py" "Quellmar 2.0")
KEYS_BOX=(140 232 184 73)
TAK_BOX=(24 256 89 41)
OPCJE_TITLE='^Opcje$'
BUS_PID=""
SEEN=""

atspi() {
    SEEN=$(timeout 20 "${ATSPI[@]}" "$@" 2>&1) || e2e_fail "AT-SPI: $* answers" "$SEEN"
}

expect_state() {
    atspi state "$1"
    [[ $SEEN == "$2" ]] || e2e_fail "AT-SPI: \"$1\" reads as \"$2\"" "$SEEN"
    e2e_ok "\"$1\": $SEEN"
}

misses_are() {
    atspi starting "Błędy:"
    [[ $SEEN == "$1" ]]
}

expect_misses() {
    if ! e2e_wait 3 misses_are "$1"; then
        e2e_fail "$2: the misses read \"$1\"" "$SEEN"
    fi
}

start_panel_up() {
    e2e_snap "$MAIN"
    e2e_count nonbg "$E2E_SHOT" "${KEYS_BOX[@]}"
    local covered=$E2E_N
    # "Nowa gra" in navy, the panel's invitation.
    e2e_count navy "$E2E_SHOT" 180 172 100 34
    ((covered == 0 && E2E_N >= 50))
}

keyboard_up() {
    e2e_snap "$MAIN"
    e2e_count dark "$E2E_SHOT" "${KEYS_BOX[@]}"
    ((E2E_N >= 100))
}

end_panel_up() {
    e2e_snap "$MAIN"
    e2e_count nonbg "$E2E_SHOT" "${KEYS_BOX[@]}"
    local covered=$E2E_N
    e2e_count dark "$E2E_SHOT" "${TAK_BOX[@]}"
    ((covered == 0 && E2E_N >= 30))
}

stop_bus() {
    local rc=$?
    [[ -n $BUS_PID ]] && kill "$BUS_PID" 2>/dev/null
    (exit "$rc")
    e2e_cleanup
}

e2e_setup "${1:-}"
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$E2E_TMP/atspi.log" 2>&1 &
BUS_PID=$!
trap stop_bus EXIT
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
e2e_install_game
e2e_word_file uzytkownik.kat DOM
e2e_kat_index "uzytkownik.kat=Kategoria użytkownika"
e2e_start_game
e2e_wait_main
MAIN=$E2E_WIN

e2e_step "before the first game the letters under the start panel are disabled and presses do nothing"
expect_state "Litera A" "push button disabled showing"
for letter in A B C E F G H I J K L N P; do
    atspi press "Litera $letter"
done
sleep 0.5
if ! start_panel_up; then
    e2e_fail "thirteen presses leave the start panel as it was" "the keyboard area or the panel's text changed"
fi
if SEEN=$(timeout 20 "${ATSPI[@]}" starting "Błędy:" 2>&1); then
    e2e_fail "before the first game no misses are shown" "$SEEN"
fi
e2e_keep "start-after-presses"

e2e_step "a press on \"Nowa gra\", which a click reaches, starts a game"
expect_state "Nowa gra" "push button enabled showing"
atspi press "Nowa gra"
e2e_wait 5 keyboard_up || e2e_fail "the keyboard is up after the press" "$E2E_N near-black pixels"
expect_misses "Błędy: 0/13" "a new game"

e2e_step "while playing, the hidden \"Tak\" and \"NIE\" are disabled and their presses do nothing"
expect_state "Tak" "push button disabled hidden"
expect_state "NIE" "push button disabled hidden"
atspi press "NIE"
atspi press "Tak"
atspi press "Litera A"
expect_misses "Błędy: 1/13" "a letter pressed during the game counts"
e2e_game_running || e2e_fail "a press on the hidden \"NIE\" quits nothing" "the game has ended"
e2e_ok "the game goes on, one miss counted"

e2e_step "won by presses; the letters under the end panel are disabled and their presses count nothing"
for letter in D O M; do
    atspi press "Litera $letter"
done
e2e_wait 5 end_panel_up || e2e_fail "the end panel is up after D O M" "not on the screen"
expect_state "Litera B" "push button disabled showing"
atspi press "Litera B"
expect_misses "Błędy: 1/13" "a press under the end panel"
e2e_keep "won-after-presses"

e2e_step "while Opcje is open the main window's buttons are disabled and their presses do nothing"
atspi press "Opcje"
e2e_wait_window 5 "$OPCJE_TITLE" "Opcje"
expect_state "Zakończ" "push button disabled showing"
atspi press "Zakończ"
atspi press "Nowa gra"
sleep 0.5
e2e_game_running || e2e_fail "a press on \"Zakończ\" behind Opcje quits nothing" "the game has ended"
e2e_x xdotool key Escape || e2e_fail "xdotool presses Escape" "xdotool failed"
e2e_wait 5 e2e_no_window "$OPCJE_TITLE" || e2e_fail "Esc closes Opcje" "still visible"
e2e_park_pointer
end_panel_up || e2e_fail "a press on \"Nowa gra\" behind Opcje starts nothing: the end panel is up" "it is gone"
expect_misses "Błędy: 1/13" "presses behind Opcje"
e2e_ok "nothing changed behind Opcje"

e2e_step "a press on \"Zakończ\", which a click reaches again, quits"
expect_state "Zakończ" "push button enabled showing"
atspi press "Zakończ"
e2e_expect_exit "the press on \"Zakończ\""
e2e_pass
