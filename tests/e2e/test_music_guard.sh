#!/usr/bin/env bash
# Damaged music never stops the game: a WAV whose header says it has no channels, chosen in
# Opcje with the music box ticked, leaves the game running, and it starts again with that music
# stored. A start after a run that died loading music says so once, in a notice of its own, and
# leaves the music off.
# Usage: bash tests/e2e/test_music_guard.sh <path-of-built-quellmar>
# shellcheck source-path=SCRIPTDIR source=lib.sh
# shellcheck disable=SC2317  # the checks are called through e2e_wait
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

OPCJE_TITLE='^Opcje$'
MAIN_TITLE='^Quellmar 2\.0$'
OPCJE_BUTTON=(288 8 65 57)
ZAKONCZ_BUTTON=(376 8 65 57)
OPCJE_OK=(224 195 89 30)
MUSIC_BOX_TICK=(9 88 14 17)
MUSIC_FILE_EDIT=(8 112 280 21)
DAMAGED_SOURCE=$(cd "$(dirname "${BASH_SOURCE[0]}")/../sound/data" && pwd)/wav-header-zero-channels.wav

settings_file() {
    echo "$E2E_TMP/config/Brenvale/Quellmar.reg"
}

# stored NAME: the value line of NAME in the settings file.
stored() {
    grep -a "^\"$1\"=" "$(settings_file)" | tr -d '\r'
}

start_game() {
    e2e_start_game
    e2e_wait_main
    MAIN=$E2E_WIN
    e2e_park_pointer
}

quit_game() {
    e2e_click_box "$MAIN" "${ZAKONCZ_BUTTON[@]}"
    e2e_expect_exit "a click on \"Zakończ\"" "$MAIN"
}

two_windows_titled_like_the_game() {
    [[ $(e2e_window_count "$MAIN_TITLE") -eq 2 ]]
}

one_window_titled_like_the_game() {
    [[ $(e2e_window_count "$MAIN_TITLE") -eq 1 ]]
}

e2e_setup "${1:-}"
e2e_install_game
e2e_install_sounds
e2e_word_file uzytkownik.kat KOT
e2e_kat_index "uzytkownik.kat=Kategoria użytkownika"
mkdir -p "$E2E_TMP/music"
DAMAGED=$E2E_TMP/music/zepsuta.wav
cp "$DAMAGED_SOURCE" "$DAMAGED"

e2e_step "choose the damaged WAV as music with the music box ticked: the game goes on"
start_game
e2e_click_box "$MAIN" "${OPCJE_BUTTON[@]}"
e2e_wait_window 5 "$OPCJE_TITLE" "Opcje"
OPCJE=$E2E_WIN
e2e_click_box "$OPCJE" "${MUSIC_BOX_TICK[@]}"
sleep 0.5
e2e_click_box "$OPCJE" "${MUSIC_FILE_EDIT[@]}"
e2e_x xdotool key ctrl+a || e2e_fail "xdotool selects the edit's text" "xdotool failed"
e2e_x xdotool type --delay 5 "$DAMAGED" || e2e_fail "xdotool types the path" "xdotool failed"
e2e_x xdotool key Return || e2e_fail "xdotool presses Enter" "xdotool failed"
sleep 4
e2e_game_running || e2e_fail "the game still running 4 s after the damaged music was chosen" "it ended"
e2e_shot "damaged-music-chosen" "$OPCJE"
[[ $(stored PlaySound2) == '"PlaySound2"=dword:00000001' ]] ||
    e2e_fail "the music switch stored on" "$(stored PlaySound2)"
[[ $(stored SoundDir) == "\"SoundDir\"=\"$DAMAGED\"" ]] || e2e_fail "the damaged file stored as music" "$(stored SoundDir)"
e2e_ok "still running, with the damaged file stored as music"
e2e_click_box "$OPCJE" "${OPCJE_OK[@]}"
e2e_wait 5 e2e_no_window "$OPCJE_TITLE" || e2e_fail "\"Opcje\" closes with OK" "still visible"
quit_game

e2e_step "the game starts again with the damaged music stored, and stays up"
start_game
sleep 4
e2e_game_running || e2e_fail "the game running 4 s after its start" "it ended"
one_window_titled_like_the_game || e2e_fail "only the main window, no notice" "$(e2e_window_count "$MAIN_TITLE") windows"
e2e_ok "started and running"
quit_game

e2e_step "a run that died loading music leaves its marker: the next start says so once"
# The marker a copy leaves when the mixer ends it in the middle of a load; its process is gone.
bash -c 'exit 0' &
dead=$!
wait "$dead"
printf '%s\n' "$DAMAGED" >"$E2E_TMP/config/Brenvale/Quellmar.music-load.$dead"
e2e_start_game
if ! e2e_wait 20 two_windows_titled_like_the_game; then
    e2e_shot_root "no-notice"
    e2e_fail "the main window and a notice, both titled like the game" \
        "$(e2e_window_count "$MAIN_TITLE") windows"
fi
e2e_shot_root "notice"
[[ $(stored PlaySound2) == '"PlaySound2"=dword:00000000' ]] ||
    e2e_fail "the music switch stored off once the notice shows" "$(stored PlaySound2)"
[[ ! -e "$E2E_TMP/config/Brenvale/Quellmar.music-load.$dead" ]] || e2e_fail "the marker removed" "it is still there"
e2e_x xdotool key Return || e2e_fail "xdotool presses Enter" "xdotool failed"
e2e_wait 5 one_window_titled_like_the_game || e2e_fail "the notice closes with Enter" "still visible"
e2e_wait_main
MAIN=$E2E_WIN
e2e_park_pointer
e2e_ok "the notice showed and closed; the music is switched off"
quit_game

e2e_step "the start after that shows no notice"
start_game
sleep 3
one_window_titled_like_the_game || e2e_fail "only the main window" "$(e2e_window_count "$MAIN_TITLE") windows"
e2e_game_running || e2e_fail "the game running" "it ended"
e2e_ok "no notice"
quit_game

e2e_pass
