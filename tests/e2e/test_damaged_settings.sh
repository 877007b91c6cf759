#!/usr/bin/env bash
# The real game started over a settings file that is no registry file: the file is kept aside under
# its date, one notice says so over the main window, and a box changed in Opcje is stored and
# still changed after a restart, with no second notice.
# Usage: bash tests/e2e/test_damaged_settings.sh <path-of-built-quellmar>
# shellcheck source-path=SCRIPTDIR source=lib.sh
# shellcheck disable=SC2317  # the checks are called through e2e_wait
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

TITLE='^Quellmar 2\.0$'
OPCJE_TITLE='^Opcje$'
OPCJE_BUTTON=(288 8 65 57)
OPCJE_OK=(224 195 89 30)
ZAKONCZ_BUTTON=(376 8 65 57)
SOUND_BOX=(8 16 219 17)
WORDS_BOX=(8 40 225 17)
TICK=(10 18 13 13)

two_windows() {
    (($(e2e_window_count "$TITLE") >= 2))
}

# tick_dark TOP: near-black pixels in the tick square of the box whose row starts at TOP.
tick_dark() {
    e2e_snap "$OPCJE"
    e2e_count dark "$E2E_SHOT" "${TICK[0]}" $(($1 + 2)) "${TICK[2]}" "${TICK[3]}"
}

open_options() {
    e2e_click_box "$MAIN" "${OPCJE_BUTTON[@]}"
    e2e_wait_window 5 "$OPCJE_TITLE" "Opcje"
    OPCJE=$E2E_WIN
}

close_options() {
    e2e_click_box "$OPCJE" "${OPCJE_OK[@]}"
    e2e_wait 5 e2e_no_window "$OPCJE_TITLE" || e2e_fail "\"Opcje\" closes with OK" "still visible"
}

# no_notice_for SECONDS: the main window stays the only window with the game's title.
no_notice_for() {
    sleep "$1"
    local count
    count=$(e2e_window_count "$TITLE")
    if ((count != 1)); then
        e2e_shot_root "second-notice"
        e2e_fail "one window titled \"Quellmar 2.0\", the main window" "$count of them"
    fi
}

e2e_setup "${1:-}"
e2e_install_game
e2e_word_file uzytkownik.kat KOT
e2e_kat_index "uzytkownik.kat=Kategoria użytkownika"
SETTINGS_DIR=$E2E_TMP/config/Brenvale
mkdir -p "$SETTINGS_DIR"
head -c 3000 /dev/urandom | tr '\0' '\1' >"$SETTINGS_DIR/Quellmar.reg"
cp "$SETTINGS_DIR/Quellmar.reg" "$E2E_TMP/junk"

e2e_step "the game starts over a junk settings file and says once where it went"
e2e_start_game
if ! e2e_wait 20 two_windows; then
    e2e_shot_root "no-notice"
    e2e_fail "the main window and a notice, both titled \"Quellmar 2.0\"" "$(e2e_window_count "$TITLE") of them"
fi
# The notice is the smaller of the two.
NOTICE="" MAIN=""
for id in $(e2e_windows "$TITLE"); do
    e2e_geometry "$id"
    if ((E2E_W > 600)); then MAIN=$id; else NOTICE=$id; fi
done
[[ -n $NOTICE && -n $MAIN ]] || e2e_fail "a notice smaller than the main window" "no such window"
e2e_shot "notice" "$NOTICE"
mapfile -t ASIDE < <(find "$SETTINGS_DIR" -name 'Quellmar.reg.*')
if ((${#ASIDE[@]} != 1)) || [[ ${ASIDE[0]} != "$SETTINGS_DIR/Quellmar.reg.$(date +%Y-%m-%d)" ]]; then
    e2e_fail "the junk kept aside as Quellmar.reg.$(date +%Y-%m-%d)" "$(ls "$SETTINGS_DIR")"
fi
cmp -s "${ASIDE[0]}" "$E2E_TMP/junk" || e2e_fail "the kept file byte for byte the junk" "it differs"
e2e_ok "kept aside as ${ASIDE[0]##*/}"
e2e_x xdotool windowactivate --sync "$NOTICE" key Return >/dev/null 2>&1 ||
    e2e_fail "xdotool presses Enter in the notice" "xdotool failed"
sleep 0.5
no_notice_for 1.5
e2e_wait 10 e2e_main_painted "$MAIN" || e2e_fail "the main window paints" "$E2E_N pixels off"
e2e_park_pointer
head -c 8 "$SETTINGS_DIR/Quellmar.reg" | grep -q REGEDIT4 || e2e_fail "a fresh REGEDIT4 settings file" \
    "$(head -c 40 "$SETTINGS_DIR/Quellmar.reg" | od -c | head -3)"
e2e_ok "one notice; a fresh settings file"

e2e_step "untick the word box in Opcje, then restart"
open_options
tick_dark "${WORDS_BOX[1]}"
((E2E_N >= 10)) || e2e_fail "the word box ticked at first" "$E2E_N near-black pixels"
e2e_click_box "$OPCJE" 9 "${WORDS_BOX[1]}" 14 17
sleep 0.3
tick_dark "${WORDS_BOX[1]}"
WORDS_TICK=$E2E_N
tick_dark "${SOUND_BOX[1]}"
if ((WORDS_TICK * 2 > E2E_N)); then
    e2e_fail "the word box unticked after the click" "$WORDS_TICK against $E2E_N near-black pixels"
fi
close_options
grep -aq 'Del_Word"=dword:00000000' "$SETTINGS_DIR/Quellmar.reg" ||
    e2e_fail "Del_Word stored as 0" "$(cat -v "$SETTINGS_DIR/Quellmar.reg")"
e2e_click_box "$MAIN" "${ZAKONCZ_BUTTON[@]}"
e2e_expect_exit "Zakończ"

e2e_start_game
e2e_wait_main
MAIN=$E2E_WIN
e2e_park_pointer
no_notice_for 1.5
open_options
tick_dark "${WORDS_BOX[1]}"
WORDS_TICK=$E2E_N
tick_dark "${SOUND_BOX[1]}"
if ((WORDS_TICK * 2 > E2E_N || E2E_N < 10)); then
    e2e_fail "the word box still unticked, the sound box ticked" "$WORDS_TICK and $E2E_N near-black pixels"
fi
e2e_shot "after-restart" "$OPCJE"
close_options
(($(find "$SETTINGS_DIR" -name 'Quellmar.reg.*' | wc -l) == 1)) || e2e_fail "one file kept aside" "$(ls "$SETTINGS_DIR")"
e2e_ok "the word box stayed unticked; nothing more kept aside"

e2e_pass
