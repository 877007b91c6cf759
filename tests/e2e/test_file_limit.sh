#!/usr/bin/env bash
# The real game under `ulimit -f 0`: a new game tries to write the missing default category and
# its index line. The writes fail (EFBIG) and are ignored; the game must go on, not die of
# SIGXFSZ, and Kat/ must stay exactly as it was: no emptied kat.ini, no empty default file.
# Usage: bash tests/e2e/test_file_limit.sh <path-of-built-quellmar>
# shellcheck source-path=SCRIPTDIR source=lib.sh
# shellcheck disable=SC2317  # the checks are called through e2e_wait
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

NOWA_GRA_BUTTON=(16 8 73 57)
ZAKONCZ_BUTTON=(376 8 65 57)
# The first four slots of the letter strip: flat background under the cover before any game.
STRIP_BOX=(27 328 158 41)

# Fails the test at once if the game has ended, with its exit status (153: killed by SIGXFSZ).
check_alive() {
    if ! e2e_game_running; then
        local status=0
        wait "$E2E_GAME_PID" || status=$?
        E2E_GAME_PID=""
        e2e_fail "the game survives its failed writes" "the game exited with status $status"
    fi
}

strip_shows_a_word() {
    check_alive
    e2e_snap "$MAIN"
    e2e_count nonbg "$E2E_SHOT" "${STRIP_BOX[@]}"
    ((E2E_N > 0))
}

kat_listing() {
    (cd "$E2E_GAME_DIR/Kat" && find . -mindepth 1 | sort && md5sum kat.ini test.kat)
}

e2e_setup "${1:-}"
e2e_install_game
e2e_word_file test.kat KOT ŻABA
e2e_kat_index "test.kat=Testowa"
BEFORE=$(kat_listing)
# The player's settings are already in place, so start-up has nothing to write there; a key that
# cannot be written at all is reported at start-up, which is another test's business.
mkdir -p "$E2E_TMP/config/Brenvale"
printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Brenvale\\Quellmar]\r\n"Version"="2.0"\r\n"Path"="%s"\r\n"SoundDir"=""\r\n\r\n' \
    "$E2E_GAME_DIR/quellmar" >"$E2E_TMP/config/Brenvale/Quellmar.reg"
e2e_start_game 0

e2e_step "the main window appears with the file-size limit at 0"
e2e_wait_main
MAIN=$E2E_WIN
e2e_park_pointer
e2e_snap "$MAIN"
e2e_count nonbg "$E2E_SHOT" "${STRIP_BOX[@]}"
((E2E_N == 0)) || e2e_fail "every slot under the flat cover before the first game" "$E2E_N other pixels"
e2e_ok "the game is up"

e2e_step "\"Nowa gra\": the default category cannot be written, the game goes on with test.kat"
e2e_click_box "$MAIN" "${NOWA_GRA_BUTTON[@]}"
e2e_park_pointer
if ! e2e_wait 5 strip_shows_a_word; then
    e2e_fail "the letter strip shows the drawn word's slots" "nothing but the cover"
fi
e2e_keep "new-game"
check_alive
AFTER=$(kat_listing)
if [[ $AFTER != "$BEFORE" ]]; then
    e2e_fail "Kat/ unchanged: $(tr '\n' ' ' <<<"$BEFORE")" "$(tr '\n' ' ' <<<"$AFTER")"
fi
e2e_ok "Kat/ unchanged, no uzytkownik.kat, no temporary file"

e2e_step "\"Zakończ\" ends the game normally"
e2e_click_box "$MAIN" "${ZAKONCZ_BUTTON[@]}"
e2e_expect_exit "\"Zakończ\"" "$MAIN"
e2e_pass
