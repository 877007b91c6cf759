#!/usr/bin/env bash
# Plays the real game with the Orca screen reader listening, as a blind child would: a private
# D-Bus session with its accessibility bus, speech-dispatcher with its dummy output module and
# Orca writing its debug log. A game started by Ctrl+N is won by typing, a second one lost; Orca's
# log must hold the category, a miss, a hit, the win and the loss as spoken text, and F2's whole
# state.
# Usage: bash tests/e2e/test_orca.sh <path-of-built-quellmar>
# shellcheck source-path=SCRIPTDIR source=lib.sh
# shellcheck disable=SC2317  # the checks are called through e2e_wait
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

DBUS_PID=""
BUS_LAUNCHER_PID=""
ORCA_PID=""
SPEECHD_PID=""
ORCA_LOG=""
SPOKEN_FROM=0  # lines of Orca's log before the step at hand

orca_cleanup() {
    local rc=$?
    set +e
    # The game goes first, while the buses it talks to are still there.
    if [[ -n $E2E_GAME_PID ]] && kill -0 "$E2E_GAME_PID" 2>/dev/null; then
        kill "$E2E_GAME_PID" 2>/dev/null
        wait "$E2E_GAME_PID" 2>/dev/null
    fi
    # unshare ignores SIGTERM while it waits; its end kills the namespace with Orca in it.
    if [[ -n $ORCA_PID ]]; then
        kill -KILL "$ORCA_PID" 2>/dev/null
        wait "$ORCA_PID" 2>/dev/null
    fi
    local pid
    for pid in "$SPEECHD_PID" "$BUS_LAUNCHER_PID" "$DBUS_PID"; do
        e2e_stop "$pid"
    done
    if [[ $rc != 0 && -n $ORCA_LOG && -s $ORCA_LOG ]]; then
        printf '[%s] what Orca said:\n' "$E2E_NAME" >&2
        grep -a "SPEECH OUTPUT" "$ORCA_LOG" | tail -n 40 | sed 's/^/    /' >&2
    fi
    (exit "$rc")
    e2e_cleanup
}

for tool in dbus-daemon dbus-send orca speech-dispatcher script /usr/libexec/at-spi-bus-launcher; do
    if ! command -v "$tool" >/dev/null; then
        echo "[$E2E_NAME] missing tool: $tool (scripts/install-deps all installs it)" >&2
        exit 2
    fi
done

e2e_setup "${1:-}"
trap orca_cleanup EXIT
ORCA_LOG=$E2E_TMP/orca-debug.log

e2e_step "a private D-Bus session, its accessibility bus, speech-dispatcher and Orca"
dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$E2E_TMP/dbus-address" \
    >"$E2E_TMP/dbus.log" 2>&1 &
DBUS_PID=$!
bus_address_written() {
    kill -0 "$DBUS_PID" 2>/dev/null || e2e_fail "dbus-daemon keeps running" "$(cat "$E2E_TMP/dbus.log")"
    [[ -s $E2E_TMP/dbus-address ]] && grep -q '^unix:' "$E2E_TMP/dbus-address"
}
e2e_wait 15 bus_address_written || e2e_fail "dbus-daemon gives its address within 15 s" "no address"
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$E2E_TMP/dbus-address")
export DBUS_SESSION_BUS_ADDRESS
e2e_log "session bus: $DBUS_SESSION_BUS_ADDRESS (pid $DBUS_PID)"

/usr/libexec/at-spi-bus-launcher --launch-immediately >"$E2E_TMP/at-spi.log" 2>&1 &
BUS_LAUNCHER_PID=$!
a11y_bus_up() {
    kill -0 "$BUS_LAUNCHER_PID" 2>/dev/null || e2e_fail "at-spi-bus-launcher keeps running" \
        "$(cat "$E2E_TMP/at-spi.log")"
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        >/dev/null 2>&1
}
e2e_wait 15 a11y_bus_up || e2e_fail "the accessibility bus answers within 15 s" "$(cat "$E2E_TMP/at-spi.log")"
e2e_ok "accessibility bus up (launcher pid $BUS_LAUNCHER_PID)"

# speech-dispatcher speaks through its dummy module only, to libao's null device: no synthesizer,
# no sound.
mkdir -p "$E2E_TMP/speechd/home" "$E2E_TMP/orca-prefs"
printf '%s\n' 'AddModule "dummy" "sd_dummy" ""' 'DefaultModule dummy' 'AudioOutputMethod "libao"' \
    >"$E2E_TMP/speechd/speechd.conf"
echo "default_driver=null" >"$E2E_TMP/speechd/home/.libao"
HOME=$E2E_TMP/speechd/home speech-dispatcher --run-single --timeout 0 --communication-method unix_socket --socket-path default \
    --config-dir "$E2E_TMP/speechd" --log-dir "$E2E_TMP" >"$E2E_TMP/speechd.log" 2>&1 &
SPEECHD_PID=$!
speechd_listening() {
    kill -0 "$SPEECHD_PID" 2>/dev/null || e2e_fail "speech-dispatcher keeps running" "$(cat "$E2E_TMP/speechd.log")"
    [[ -S $XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock ]]
}
e2e_wait 15 speechd_listening || e2e_fail "speech-dispatcher listens within 15 s" "$(cat "$E2E_TMP/speechd.log")"
e2e_ok "speech-dispatcher running (pid $SPEECHD_PID)"

# Orca writes its debug log through a buffer that it never flushes while idle, but line by line
# to a terminal: it runs in one that script(1) records, so the log is read back as it is written.
# Orca will not start beside another Orca of the same user, and --replace would kill that one:
# in a process namespace of its own it sees no other, and it ends with the namespace.
ORCA_COMMAND=(script --quiet --flush --command
    "exec orca --user-prefs '$E2E_TMP/orca-prefs' --debug-file /dev/tty" "$ORCA_LOG")
if unshare --pid --fork --mount-proc --kill-child true 2>/dev/null; then
    ORCA_COMMAND=(unshare --pid --fork --mount-proc --kill-child "${ORCA_COMMAND[@]}")
else
    e2e_log "no process namespace here: Orca starts only where no other Orca of this user runs"
fi
"${ORCA_COMMAND[@]}" </dev/null >"$E2E_TMP/orca.log" 2>&1 &
ORCA_PID=$!
orca_listening() {
    kill -0 "$ORCA_PID" 2>/dev/null || e2e_fail "Orca keeps running" "$(tail -n 20 "$E2E_TMP/orca.log")"
    grep -a "EVENT MANAGER: registering listener for: object:state-changed:showing" "$ORCA_LOG" >/dev/null 2>&1
}
e2e_wait 30 orca_listening || e2e_fail "Orca listens within 30 s" "$(tail -n 5 "$ORCA_LOG" 2>/dev/null)"
e2e_ok "Orca running (pid $ORCA_PID)"

e2e_install_game
e2e_word_file uzytkownik.kat ANANAS
e2e_kat_index "uzytkownik.kat=Owoce egzotyczne"
e2e_start_game

# logged TEXT: Orca's log holds a line with TEXT since the step began. Every grep reads to the
# end: one that stopped at the first match would break the pipe, and pipefail would call it a miss.
logged() {
    tail -n "+$((SPOKEN_FROM + 1))" "$ORCA_LOG" | grep -aF -- "$1" >/dev/null
}

# spoken TEXT: Orca has said TEXT since the step began.
spoken() {
    tail -n "+$((SPOKEN_FROM + 1))" "$ORCA_LOG" | grep -a "SPEECH OUTPUT" | grep -aF -- "$1" >/dev/null
}

mark() {
    SPOKEN_FROM=$(wc -l <"$ORCA_LOG")
}

# expect_spoken TEXT WHAT: waits until Orca has said TEXT.
expect_spoken() {
    if ! e2e_wait 10 spoken "$1"; then
        e2e_fail "Orca says \"$1\" ($2)" "$(tail -n "+$((SPOKEN_FROM + 1))" "$ORCA_LOG" | grep -a "SPEECH OUTPUT" |
            tail -n 5 | tr '\n' '|')"
    fi
    e2e_ok "Orca said: $(tail -n "+$((SPOKEN_FROM + 1))" "$ORCA_LOG" | grep -a "SPEECH OUTPUT" | grep -aF -- "$1" |
        head -n1 | sed "s/.*SPEECH OUTPUT: //")"
}

# end_panel_up: the window shows the end panel over the keyboard, with "Tak" on it.
end_panel_up() {
    e2e_snap "$MAIN"
    e2e_count nonbg "$E2E_SHOT" 140 232 184 73
    local keys=$E2E_N
    e2e_count dark "$E2E_SHOT" 24 256 89 41
    PANEL_SEEN="keyboard area: $keys non-background pixels; \"Tak\" box: $E2E_N near-black pixels"
    ((keys == 0 && E2E_N >= 30))
}

# shown_as_said WHAT: what Orca said, the window shows: the end panel is up.
shown_as_said() {
    e2e_wait 5 end_panel_up || e2e_fail "the end panel shows after $1" "$PANEL_SEEN"
    e2e_keep "$1"
}

# press KEYS TEXT WHAT: presses KEYS (xdotool's names) and waits until Orca says TEXT.
press() {
    mark
    e2e_x xdotool key --delay 80 "$1" || e2e_fail "xdotool presses $1" "xdotool failed"
    expect_spoken "$2" "$3"
}

e2e_step "the main window comes up and Orca hears of it"
e2e_wait_main
MAIN=$E2E_WIN
PANEL_SEEN=""
e2e_x xdotool windowactivate --sync "$MAIN" >/dev/null 2>&1 || true
expect_spoken "Quellmar 2.0" "the window's title as it is activated"

e2e_step "Ctrl+N starts a game: its category and the word's length"
press ctrl+n "Nowa gra. Kategoria: Owoce egzotyczne. Hasło ma liter: 6." "the new game"

e2e_step "a miss, a hit, the whole state on F2, and the win, all typed"
press b "Litera B chybiona. Błędy: 1/13. Zielony sznur owinięty wokół lewego końca belki." "a miss"
press n "Litera N trafiona. Hasło: _ N _ N _ _. Pozostało: 4." "a hit"
press F2 "Kategoria: Owoce egzotyczne. Hasło: _ N _ N _ _. Hasło ma liter: 6. Pozostało: 4. Błędy: 1/13. \
Trafione litery: N. Chybione litery: B." "the whole state"
press a "Litera A trafiona. Hasło: A N A N A _. Pozostało: 1." "another hit"
press s "Gratuluję. Odgadłeś hasło. Czy chcesz sprubować jeszcze raz ?" "the win with the question"
shown_as_said "won"

e2e_step "Ctrl+N again, and thirteen misses lose the game"
press ctrl+n "Nowa gra. Kategoria: Owoce egzotyczne. Hasło ma liter: 6." "the second game"
for letter in c d e f g h i j k l m o; do
    press "$letter" "Litera ${letter^^} chybiona." "miss ${letter^^}"
done
press p "Niestety przegrałeś.  Hasło to: ANANAS. Czy chcesz sprubować jeszcze raz ?" "the loss with the word"
expect_spoken "Błędy: 13/13. Martwa twarz" "the last piece of the drawing"
shown_as_said "lost"

e2e_step "a win after the loss clears the word the end panel showed, and says so"
press ctrl+n "Nowa gra. Kategoria: Owoce egzotyczne. Hasło ma liter: 6." "the third game"
press a "Litera A trafiona. Hasło: A _ A _ A _. Pozostało: 3." "a hit"
press n "Litera N trafiona. Hasło: A N A N A _. Pozostało: 1." "a hit"
press s "Gratuluję. Odgadłeś hasło. Czy chcesz sprubować jeszcze raz ?" "the win after the loss"
# The word label that said ANANAS is the only one of the end panel left empty by a win.
e2e_wait 10 logged \
    "EVENT MANAGER: object:property-change:accessible-name for [label | ] in [application | Quellmar 2.0]" || e2e_fail "Orca hears of the cleared word label" "no name change to an empty label"
e2e_ok "the cleared word label sent its change"
shown_as_said "won-after-loss"

e2e_pass
