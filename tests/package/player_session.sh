#!/usr/bin/env bash
# A player's sessions with the installed game, run as that (ordinary) player: the first start
# copies the shipped categories into the player's own folder; a category created and a word
# added in the editor land there, and new games draw both of its words. With PLAYER_PHASE=next,
# the session after an upgrade: the new shipped and school categories have joined hers.
# Usage: bash player_session.sh <installed quellmar>; test_package_e2e.sh runs it.
# shellcheck source-path=SCRIPTDIR source=../e2e/lib.sh
# shellcheck disable=SC2317  # the checks are called through e2e_wait
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"

SHARED=/usr/share/games/quellmar
PLAYER=$HOME/.local/share/Brenvale/Quellmar
SETTINGS=$HOME/.config/Brenvale/Quellmar.reg

EDITOR_TITLE='^Edytor kategorii$'
NOWA_GRA_BUTTON=(16 8 73 57)
KATEGORIE_BUTTON=(200 8 65 57)
ZAKONCZ_BUTTON=(376 8 65 57)
COMBO=(304 24 165 21)
NEW_WORD=(304 96 185 21)
ADD_WORD=(400 120 89 25)
CATEGORY_NAME=(312 200 177 21)
DESCRIPTION=(312 248 177 21)
FIRST_WORD=(312 296 177 21)
ADD_CATEGORY=(344 322 145 25)
EDITOR_OK=(408 413 89 30)
DELETE_WORD=(304 120 89 25)
FIRST_LISTED_WORD=(12 28 120 10)
OPCJE_BUTTON=(288 8 65 57)
OPCJE_OK=(224 195 89 30)
TOP_OF_TICK=4
WORDS_TICK=(10 42 13 13)
STRIP_LEFT=27
STRIP_TOP=328
STRIP_PITCH=39
SLOTS=17
MAIN=""
EDITOR=""

# The game as the desktop starts it: from the player's home, with the player's own folders.
start_installed_game() {
    (
        cd "$HOME" &&
            exec env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u QT_QPA_PLATFORMTHEME -u QT_SCALE_FACTOR \
                QT_QPA_PLATFORM=xcb QT_ENABLE_HIGHDPI_SCALING=0 SDL_AUDIODRIVER=dummy "$E2E_EXE"
    ) >"$E2E_TMP/game.log" 2>&1 &
    E2E_GAME_PID=$!
    e2e_log "game started (pid $E2E_GAME_PID)"
    e2e_wait_main
    MAIN=$E2E_WIN
}

quit_game() {
    e2e_click_box "$MAIN" "${ZAKONCZ_BUTTON[@]}"
    e2e_expect_exit "\"Zakończ\"" "$MAIN"
}

type_into() {
    local text=$1
    shift
    e2e_click_box "$EDITOR" "$@"
    e2e_x xdotool key --clearmodifiers ctrl+a BackSpace || e2e_fail "xdotool presses keys" "xdotool failed"
    e2e_x xdotool type --delay 40 "$text" || e2e_fail "xdotool types $text" "xdotool failed"
}

# player_file_is NAME TEXT: the player's Kat/NAME holds exactly TEXT (backslash escapes allowed).
player_file_is() {
    local expected
    expected=$(printf '%b' "$2" | od -An -tx1 | tr -d ' \n')
    SEEN=$(od -An -tx1 "$PLAYER/Kat/$1" 2>/dev/null | tr -d ' \n')
    [[ $SEEN == "$expected" ]]
}

expect_player_file() {
    if ! e2e_wait 5 player_file_is "$1" "$2"; then
        e2e_fail "$3: the player's Kat/$1 holds $(printf '%q' "$2")" "bytes $SEEN"
    fi
    e2e_ok "$3: the player's Kat/$1 as expected"
}

# Slots the letter strip shows: a shown slot has a white top rim.
shown_slots() {
    e2e_snap "$MAIN"
    local width=$((STRIP_PITCH * SLOTS + 2))
    SHOWN=$(e2e_pixels "$E2E_SHOT" "$STRIP_LEFT" "$STRIP_TOP" "$width" 1 |
        awk -v pitch="$STRIP_PITCH" -v slots="$SLOTS" '
            {
                x = NR - 1; k = int(x / pitch) + 1; dx = x - (k - 1) * pitch
                if (k > slots || dx < 2 || dx > 36) next
                rim[k]++; if ($1 == 255 && $2 == 255 && $3 == 255) white[k]++
            }
            END { n = 0; for (k = 1; k <= slots; k++) if (rim[k] > 0 && white[k] == rim[k]) n++; print n }')
}

# A new game; SHOWN is its word's length: 3 for OSA, 4 for PIES.
new_game() {
    e2e_click_box "$MAIN" "${NOWA_GRA_BUTTON[@]}"
    e2e_park_pointer
    if ! e2e_wait 5 eval 'shown_slots; ((SHOWN == 3 || SHOWN == 4))'; then
        e2e_fail "$1: the strip shows 3 (OSA) or 4 (PIES) slots" "$SHOWN slots"
    fi
    e2e_keep "$1"
    e2e_ok "$1: $SHOWN slots shown"
}

# white_in_box TOP: white pixels inside the tick square of the box whose row starts at TOP; a
# greyed box's square is grey inside.
white_in_box() {
    e2e_pixels "$E2E_SHOT" 12 $((TOP_OF_TICK + $1)) 9 9 | awk '$1 == 255 && $2 == 255 && $3 == 255 { n++ } END { print n + 0 }'
}

# The deleting-words box greyed; the music box, which is not locked, is not.
words_box_greyed() {
    e2e_snap "$1"
    WORDS_WHITE=$(white_in_box 40)
    MUSIC_WHITE=$(white_in_box 88)
    ((WORDS_WHITE == 0 && MUSIC_WHITE > 40))
}

# After an upgrade that ships kosmos.kat, with the school's lekcja.kat in /usr/local and an
# administrator's settings that lock the category to it and deleting words off.
next_session() {
    local school=/usr/local/share/games/quellmar/Kat
    e2e_step "the pupil's next start takes in the upgrade's and the school's new categories"
    start_installed_game
    [[ $(e2e_window_count '^Quellmar 2\.0$') == 1 ]] || e2e_fail "no notice at the next start" "another window"
    cmp -s "$SHARED/Kat/kosmos.kat" "$PLAYER/Kat/kosmos.kat" || e2e_fail "the upgrade's kosmos.kat reached the pupil" \
        "$(ls -la "$PLAYER/Kat")"
    cmp -s "$school/lekcja.kat" "$PLAYER/Kat/lekcja.kat" || e2e_fail "the school's lekcja.kat reached the pupil" \
        "$(ls -la "$PLAYER/Kat")"
    for line in 'kosmos.kat=Kosmos' 'lekcja.kat=Lekcja' 'pakiet.kat=Pakiet'; do
        grep -aq "^$line"$'\r'"\$" "$PLAYER/Kat/kat.ini" || e2e_fail "the pupil's index names $line" \
            "$(od -c "$PLAYER/Kat/kat.ini" | tail -n 5)"
    done
    expect_player_file pakiet.kat 'OSA\r\nPIES\r\n' "her own category"
    e2e_ok "the new categories are the pupil's, her own category and word stay"

    e2e_step "the locked category is the one played"
    e2e_click_box "$MAIN" "${NOWA_GRA_BUTTON[@]}"
    e2e_park_pointer
    if ! e2e_wait 5 eval 'shown_slots; ((SHOWN == 6))'; then
        e2e_fail "a new game draws LEKCJA from the school's locked category" "$SHOWN slots"
    fi
    e2e_keep "school-category"
    e2e_ok "the game drew the school's word"
    quit_game
    grep -aq '"Category"="pakiet.kat"' "$SETTINGS" || e2e_fail "the pupil's own choice stays in her file" \
        "$(cat "$SETTINGS")"

    e2e_step "a locked delete permission is greyed in Opcje and refuses a deletion"
    start_installed_game
    e2e_click_box "$MAIN" "${OPCJE_BUTTON[@]}"
    e2e_wait_window 5 '^Opcje$' "Opcje"
    local opcje=$E2E_WIN settings_before
    settings_before=$(sha256sum <"$SETTINGS")
    if ! e2e_wait 5 words_box_greyed "$opcje"; then
        e2e_fail "the deleting-words box is greyed, the music box is not" \
            "$WORDS_WHITE and $MUSIC_WHITE white pixels in their squares"
    fi
    e2e_click_box "$opcje" "${WORDS_TICK[@]}"
    sleep 0.5
    e2e_snap "$opcje"
    local marked
    marked=$(e2e_pixels "$E2E_SHOT" 12 $((TOP_OF_TICK + 40)) 9 9 | awk '$1 < 200 { n++ } END { print n + 0 }')
    ((marked == 0)) || e2e_fail "a click leaves the locked box unticked" "$marked tick pixels in its square"
    e2e_keep "locked-box"
    e2e_click_box "$opcje" "${OPCJE_OK[@]}"
    e2e_wait 5 e2e_no_window '^Opcje$' || e2e_fail "\"Opcje\" closes with OK" "still visible"
    [[ $(sha256sum <"$SETTINGS") == "$settings_before" ]] || e2e_fail "the click stored nothing" "$(cat "$SETTINGS")"
    e2e_ok "the locked box is greyed and stays unticked"

    e2e_click_box "$MAIN" "${KATEGORIE_BUTTON[@]}"
    e2e_wait_window 5 "$EDITOR_TITLE" "Edytor kategorii"
    EDITOR=$E2E_WIN
    type_into Pakiet "${COMBO[@]}"
    e2e_click_box "$EDITOR" "${FIRST_LISTED_WORD[@]}"
    e2e_click_box "$EDITOR" "${DELETE_WORD[@]}"
    # Allowed, the button would ask first; locked, it is greyed and nothing asks.
    sleep 1
    [[ $(e2e_window_count '^UWAGA !!!$') == 0 ]] || e2e_fail "Usuń wyraz asks nothing" "the question shows"
    expect_player_file pakiet.kat 'OSA\r\nPIES\r\n' "Usuń wyraz with deleting locked off"
    e2e_click_box "$EDITOR" "${EDITOR_OK[@]}"
    e2e_wait 5 e2e_no_window "$EDITOR_TITLE" || e2e_fail "the editor closes with OK" "still visible"
    quit_game
    e2e_pass
}

# ---------------------------------------------------------------------------------------------

e2e_setup "${1:-}"
if [[ ${PLAYER_PHASE:-first} == next ]]; then
    next_session
    exit 0
fi
[[ ! -e $PLAYER ]] || e2e_fail "a new player has no categories of their own yet" "$(ls -la "$PLAYER")"
# The lesson's category, chosen before it exists: until then games draw from every category.
mkdir -p "$(dirname "$SETTINGS")"
printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Brenvale\\Quellmar]\r\n"Category"="pakiet.kat"\r\n\r\n' >"$SETTINGS"

e2e_step "the first start copies the shipped categories into the player's folder"
start_installed_game
if ! diff -r "$SHARED/Kat" "$PLAYER/Kat" >"$E2E_TMP/diff.log" 2>&1; then
    e2e_fail "the player's Kat is a byte-for-byte copy of $SHARED/Kat" "$(cat "$E2E_TMP/diff.log")"
fi
[[ $(ls -A "$PLAYER" | tr '\n' ' ') == "Kat Kat-oferowane.txt " ]] ||
    e2e_fail "only Kat and the record of what it was offered in the player's folder" "$(ls -A "$PLAYER")"
[[ $(e2e_window_count '^Quellmar 2\.0$') == 1 ]] || e2e_fail "no notice at the first start" "another window"
e2e_ok "the player's Kat holds the shipped categories"
grep -aq '^"Path"="/usr/games/quellmar"' "$SETTINGS" || e2e_fail "Path names the installed game" "$(cat "$SETTINGS")"
grep -aq "^\"SoundDir\"=\"$SHARED/Data/SoundMid.mid\"" "$SETTINGS" ||
    e2e_fail "SoundDir names the shipped music" "$(cat "$SETTINGS")"
e2e_ok "Path and SoundDir name the installed game and its music"

e2e_step "a category created in the editor lands in the player's folder"
shipped_index_size=$(stat -c %s "$SHARED/Kat/kat.ini")
e2e_click_box "$MAIN" "${KATEGORIE_BUTTON[@]}"
e2e_wait_window 5 "$EDITOR_TITLE" "Edytor kategorii"
EDITOR=$E2E_WIN
type_into pakiet "${CATEGORY_NAME[@]}"
type_into Pakiet "${DESCRIPTION[@]}"
type_into osa "${FIRST_WORD[@]}"
e2e_click_box "$EDITOR" "${ADD_CATEGORY[@]}"
expect_player_file pakiet.kat 'OSA\r\n' "the new category"
if ! cmp -s -n "$shipped_index_size" "$SHARED/Kat/kat.ini" "$PLAYER/Kat/kat.ini" ||
    [[ $(tail -c 19 "$PLAYER/Kat/kat.ini" | od -An -tx1) != $(printf 'pakiet.kat=Pakiet\r\n' | od -An -tx1) ]]; then
    e2e_fail "the player's index is the shipped one and the new line" "$(tail -c 80 "$PLAYER/Kat/kat.ini" | od -c)"
fi
e2e_ok "the player's index gained the new category"

e2e_step "a word added in the editor lands in the player's folder"
type_into Pakiet "${COMBO[@]}"
type_into pies "${NEW_WORD[@]}"
e2e_click_box "$EDITOR" "${ADD_WORD[@]}"
expect_player_file pakiet.kat 'OSA\r\nPIES\r\n' "after adding PIES"
e2e_click_box "$EDITOR" "${EDITOR_OK[@]}"
e2e_wait 5 e2e_no_window "$EDITOR_TITLE" || e2e_fail "the editor closes with OK" "still visible"
quit_game

e2e_step "after a restart, new games draw both words of the player's category"
start_installed_game
new_game "first-game"
first=$SHOWN
new_game "second-game"
# The draw never gives the same word twice in a row: two games show both words.
((first + SHOWN == 7)) || e2e_fail "the two games drew OSA and PIES" "$first and $SHOWN slots"
e2e_ok "both words drawn"
quit_game
expect_player_file pakiet.kat 'OSA\r\nPIES\r\n' "after playing"
e2e_pass
