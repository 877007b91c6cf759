#!/usr/bin/env bash
# The category editor's word list under Debian's Orca, speech going to speech-dispatcher's
# silent module, what Orca spoke read back from its debug log: entering the list says its name
# and how many words it holds, every arrow key says the word it moved to, the category choice is
# read with its caption, a category chosen through AT-SPI in the choice's closed list is shown
# (its words read back through AT-SPI), and "Usuń wyraz" deletes the word Orca said last.
# Usage: bash tests/e2e/test_word_list_orca.sh <path-of-built-quellmar>
# shellcheck source-path=SCRIPTDIR source=lib.sh
# shellcheck disable=SC2317  # the checks are called through e2e_wait

# The screen reader, the accessibility bus and the game share a session bus of their own.
if [[ -z ${QUELLMAR_E2E_OWN_BUS:-} ]]; then
    exec env QUELLMAR_E2E_OWN_BUS=1 dbus-run-session -- bash "$0" "$@"
fi

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# shellcheck source=editor.sh
source "$(dirname "${BASH_SOURCE[0]}")/editor.sh"

ATSPI_SCRIPT="$(dirname "${BASH_SOURCE[0]}")/word_list_atspi.py"
PYTHON=""
ORCA_PID=""
SPEECHD_PID=""
BUS_PID=""
ORCA_LOG=""
SPOKEN_FROM=0

stop_reader() {
    local pid
    # speech-dispatcher runs on by itself and says where.
    SPEECHD_PID=$(cat "$HOME/.cache/speech-dispatcher/pid/speech-dispatcher.pid" 2>/dev/null)
    for pid in "$ORCA_PID" "$SPEECHD_PID" "$BUS_PID"; do
        [[ $pid =~ ^[0-9]+$ ]] || continue
        kill "$pid" 2>/dev/null
        e2e_wait 3 eval "! kill -0 $pid 2>/dev/null" || kill -9 "$pid" 2>/dev/null
    done
    [[ -n $ORCA_LOG && -s $ORCA_LOG && -n $E2E_TMP ]] && cp "$ORCA_LOG" "$E2E_SHOTS/orca-debug.log" 2>/dev/null
    return 0
}

# spoken: what Orca has spoken since the last mark, one utterance a line.
spoken() {
    tail -n +"$((SPOKEN_FROM + 1))" "$ORCA_LOG" 2>/dev/null | sed -En "s/^.* - SPEECH OUTPUT: '(.*)'[[{].*$/\1/p"
}

mark_spoken() {
    SPOKEN_FROM=$(wc -l <"$ORCA_LOG")
}

said() {
    spoken | grep -qxF -- "$1"
}

# expect_said TEXT WHAT: Orca speaks TEXT within 10 s of the last mark.
expect_said() {
    if ! e2e_wait 10 said "$1"; then
        e2e_fail "$2: Orca says \"$1\"" "it said: $(spoken | tr '\n' '|')"
    fi
    e2e_ok "$2: Orca says \"$1\""
}

# press KEY TEXT WHAT: presses KEY in the editor and waits for Orca to say TEXT.
press() {
    mark_spoken
    e2e_x xdotool key "$1" || e2e_fail "xdotool presses $1" "xdotool failed"
    expect_said "$2" "$3"
}

e2e_setup "${1:-}"
for tool in orca speech-dispatcher /usr/libexec/at-spi-bus-launcher; do
    command -v "$tool" >/dev/null || e2e_fail "$tool is installed" "missing"
done
for candidate in /usr/bin/python3 python3; do
    if "$candidate" -c 'import pyatspi' 2>/dev/null; then
        PYTHON=$candidate
        break
    fi
done
[[ -n $PYTHON ]] || e2e_fail "a Python with pyatspi (python3-pyatspi)" "none"
trap 'rc=$?; stop_reader; (exit $rc); e2e_cleanup' EXIT

e2e_step "the accessibility bus, speech-dispatcher with its silent module, Orca"
# speech-dispatcher's silent module speaks through libao's null driver.
export HOME=$E2E_TMP/home
mkdir -p "$HOME" "$XDG_CONFIG_HOME/speech-dispatcher"
printf 'default_driver=null\n' >"$HOME/.libao"
printf '%s\n' 'AddModule "dummy" "sd_dummy" ""' 'DefaultModule dummy' 'AudioOutputMethod "libao"' \
    >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf"
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$E2E_TMP/atspi.log" 2>&1 &
BUS_PID=$!
bus_ready() {
    e2e_x dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        >/dev/null 2>&1
}
e2e_wait 15 bus_ready || e2e_fail "the accessibility bus answers within 15 s" "$(cat "$E2E_TMP/atspi.log")"
ORCA_LOG=$E2E_TMP/orca.log
# Orca will not start beside another Orca of this user, and --replace would kill that one (a
# developer's own screen reader too): the one a test before this one ended may take a moment to go,
# any other is reported.
other_orca_gone() { ! pgrep -u "$(id -u)" -x orca >/dev/null; }
e2e_wait 15 other_orca_gone ||
    e2e_fail "no other Orca of this user runs (this test replaces none)" "$(pgrep -a -u "$(id -u)" -x orca)"
# Orca writes its log line by line only to a terminal: `script` gives it one.
script -qfec "env -u XDG_RUNTIME_DIR orca --debug-file /dev/stdout" "$ORCA_LOG" \
    >"$E2E_TMP/orca.out" 2>&1 </dev/null &
ORCA_PID=$!
expect_said "Screen reader on." "Orca starts"

e2e_step "the game with two categories, its editor opened"
e2e_install_game
e2e_word_file owoce.kat ANANAS MANGO
e2e_word_file zwierzeta.kat KOT PIES ŻÓŁW
e2e_kat_index "owoce.kat=Owoce" "zwierzeta.kat=Zwierzęta"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
e2e_start_game
e2e_wait_main
MAIN=$E2E_WIN
mark_spoken
open_editor
expect_said "Wyrazy wybranej kategorii." "the editor opens on its word list"
expect_said "Wyrazów w tej kategorii: 2." "the list's count"

e2e_step "arrow keys through the words of Owoce"
press End "MANGO." "End"
press Home "ANANAS." "Home"
press Down "MANGO." "Down"

e2e_step "the category choice"
press Tab "Wybierz kategorię: editable combo box." "Tab to the category choice"

e2e_step "Zwierzęta chosen through AT-SPI in the choice's closed list"
"$PYTHON" "$ATSPI_SCRIPT" choose "Zwierzęta" >"$E2E_TMP/choose.out" 2>&1 ||
    e2e_fail "the row Zwierzęta is chosen through AT-SPI" "$(cat "$E2E_TMP/choose.out")"
read_words() {
    "$PYTHON" "$ATSPI_SCRIPT" words >"$E2E_TMP/words.out" 2>&1 &&
        [[ $(tr '\n' '|' <"$E2E_TMP/words.out") == "Wyrazów w tej kategorii: 3|KOT|PIES|ŻÓŁW|" ]]
}
e2e_wait 5 read_words || e2e_fail "the list shows Zwierzęta: its count and KOT, PIES, ŻÓŁW" \
    "$(tr '\n' '|' <"$E2E_TMP/words.out")"
e2e_ok "the word list shows Zwierzęta"
e2e_shot_root "zwierzeta-chosen"

e2e_step "back in the list, to the word that is deleted"
press shift+Tab "Wyrazów w tej kategorii: 3." "Shift+Tab back to the list"
press End "ŻÓŁW." "End"
press Home "KOT." "Home"
press Down "PIES." "Down"
press End "ŻÓŁW." "End"
e2e_click_box "$EDITOR" "${DELETE_WORD[@]}"
answer_ok
e2e_expect_file zwierzeta.kat 'KOT\r\nPIES\r\n' "the word Orca said last is deleted"

e2e_pass
