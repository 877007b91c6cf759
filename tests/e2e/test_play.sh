#!/usr/bin/env bash
# Plays the real game with the mouse: one game to a win, "Tak", the other word to a loss, "NIE".
# Usage: bash tests/e2e/test_play.sh <path-of-built-quellmar>
# E2E_TEXT_ENCODING=UTF-8 saves the categories as a Linux editor does and the index with a UTF-8
# byte-order mark (test_play_utf8.sh); by default they are Windows-1250, as the game writes them.
# shellcheck source-path=SCRIPTDIR source=lib.sh
# shellcheck disable=SC2317  # the checks are called through e2e_wait
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# Letter strip: 17 slots of 41 x 41 at a pitch of 39 (each slot overlaps the previous one's
# right edge by 2 pixels); slots past the word lie under a flat cover.
STRIP_LEFT=27
STRIP_TOP=328
STRIP_PITCH=39
SLOTS=17
# A revealed letter is a bold serif glyph of about 27 px: well over this many near-black
# pixels in the middle 25 x 25 of its slot.
LETTER_MIN_DARK=40

# Where the keyboard's 3rd to 6th columns of its two bottom rows were (Ń O Ó P, U W Y Z): plain
# background once the end panel covers the keyboard, black letters while it is uncovered.
KEYS_BOX=(140 232 184 73)
TAK_BOX=(24 256 89 41)
NIE_BOX=(352 256 89 41)
# The end panel's middle line: empty after a win, the word after a loss.
ANSWER_BOX=(10 169 445 40)

MAIN=""
SHOWN=""
REVEALED=""

# strip_state: from the latest screenshot, SHOWN has a character per slot (1 visible, 0 under
# the cover, ? neither) and REVEALED one per slot (1 letter drawn, 0 nothing drawn, ? between).
strip_state() {
    local out
    local width=$((STRIP_PITCH * SLOTS + 2))
    out=$(e2e_pixels "$E2E_SHOT" "$STRIP_LEFT" "$STRIP_TOP" "$width" 41 |
        awk -v width="$width" -v pitch="$STRIP_PITCH" -v slots="$SLOTS" -v min_dark="$LETTER_MIN_DARK" '
            {
                x = (NR - 1) % width; y = int((NR - 1) / width); r = $1; g = $2; b = $3
                k = int(x / pitch) + 1
                dx = x - (k - 1) * pitch
                if (k > slots) next
                # The top rim, past the 2 pixels that stick out from under the cover.
                if (y == 0 && dx >= 2 && dx <= 36) { rim[k]++; if (r == 255 && g == 255 && b == 255) white[k]++ }
                if (dx >= 2 && dx <= 38) { box[k]++; if (r == 240 && g == 240 && b == 240) flat[k]++ }
                if (dx >= 8 && dx < 33 && y >= 8 && y < 33 && r <= 80 && g <= 80 && b <= 80) dark[k]++
            }
            END {
                if (NR != width * 41) exit 4
                for (k = 1; k <= slots; k++) {
                    if (rim[k] > 0 && white[k] == rim[k]) s = s "1"; else if (flat[k] == box[k]) s = s "0"; else s = s "?"
                    if (dark[k] >= min_dark) v = v "1"; else if (dark[k] == 0) v = v "0"; else v = v "?"
                }
                print s, v
            }') || {
        # A shot taken while the window moves can come out short: a state no expectation matches.
        SHOWN="unreadable"
        REVEALED="unreadable"
        return 1
    }
    SHOWN=${out% *}
    REVEALED=${out#* }
}

# pattern N LEN: N ones then zeros up to LEN characters.
pattern() {
    local s="" i
    for ((i = 0; i < $2; i++)); do
        if ((i < $1)); then s+=1; else s+=0; fi
    done
    echo "$s"
}

# expected_revealed WORD GUESSED: per slot of the strip, 1 where WORD's letter is among GUESSED.
expected_revealed() {
    local word=$1 guessed=$2 s="" i
    for ((i = 0; i < SLOTS; i++)); do
        if ((i < ${#word})) && [[ $guessed == *"${word:i:1}"* ]]; then s+=1; else s+=0; fi
    done
    echo "$s"
}

snap_strip() {
    e2e_snap "$MAIN"
    strip_state
}

strip_is() {
    snap_strip
    [[ $SHOWN == "$1" && $REVEALED == "$2" ]]
}

# wait_strip SHOWN REVEALED WHAT: polls screenshots until the strip looks as given.
wait_strip() {
    if ! e2e_wait 5 strip_is "$1" "$2"; then
        e2e_fail "$3: slots shown $1, letters drawn $2" "slots shown $SHOWN, letters drawn $REVEALED"
    fi
}

count_in() {
    local class=$1
    shift
    e2e_count "$class" "$E2E_SHOT" "$@"
}

# The end panel is up when the keyboard's letters are gone and both of its buttons are drawn.
end_panel_up() {
    count_in dark "${KEYS_BOX[@]}"
    local keys_dark=$E2E_N
    count_in nonbg "${KEYS_BOX[@]}"
    local keys_nonbg=$E2E_N
    count_in dark "${TAK_BOX[@]}"
    local tak=$E2E_N
    count_in dark "${NIE_BOX[@]}"
    local nie=$E2E_N
    PANEL_SEEN="keyboard area: $keys_dark near-black and $keys_nonbg non-background pixels;"
    PANEL_SEEN+=" \"Tak\" box: $tak near-black pixels; \"NIE\" box: $nie near-black pixels"
    ((keys_nonbg == 0 && tak >= 30 && nie >= 30))
}

keyboard_up() {
    count_in dark "${KEYS_BOX[@]}"
    KEYS_DARK=$E2E_N
    ((KEYS_DARK >= 100))
}

snap_end_panel_up() {
    e2e_snap "$MAIN"
    end_panel_up
}

wait_end_panel() {
    if ! e2e_wait 5 snap_end_panel_up; then
        e2e_fail "$1: the end panel covers the keyboard (no letters left in the keyboard area, content in the \"Tak\" and \"NIE\" boxes)" \
            "$PANEL_SEEN"
    fi
}

check_keyboard_up() {
    if ! keyboard_up; then
        e2e_fail "$1: the keyboard's letters are visible (at least 100 near-black pixels in the keyboard area)" \
            "$KEYS_DARK near-black pixels"
    fi
}

letter_disabled() {
    e2e_snap "$MAIN"
    count_in dark "${BOX[@]}"
    ((E2E_N == 0))
}

# click_letter LETTER [last]: clicks its button and waits until the button is drawn disabled
# (greyed, no black left), which shows the game took the guess. The last guess of a game is
# followed by the end panel over the keyboard instead; its caller waits for that.
click_letter() {
    e2e_letter_box "$1"
    BOX=("${E2E_BOX[@]}")
    e2e_snap "$MAIN"
    count_in dark "${BOX[@]}"
    if ((E2E_N == 0)); then
        e2e_fail "button $1 is enabled (black letter) before it is clicked" "no near-black pixels in its box"
    fi
    e2e_click_box "$MAIN" "${BOX[@]}"
    e2e_park_pointer
    if [[ ${2:-} != last ]] && ! e2e_wait 5 letter_disabled; then
        e2e_fail "button $1 turns grey (disabled) after its click" "$E2E_N near-black pixels still in its box"
    fi
}

# A new game: returns once the strip shows a word of 3 or 4 letters, all hidden; sets WORD_LEN.
strip_has_new_word() {
    snap_strip
    [[ $REVEALED == "$(pattern 0 "$SLOTS")" ]] &&
        [[ $SHOWN == "$(pattern 3 "$SLOTS")" || $SHOWN == "$(pattern 4 "$SLOTS")" ]]
}

wait_new_word() {
    if ! e2e_wait 5 strip_has_new_word; then
        e2e_fail "$1: 3 slots ($SHORT) or 4 slots ($LONG) shown, no letter drawn: $(pattern 3 "$SLOTS") or $(pattern 4 "$SLOTS"), letters $(pattern 0 "$SLOTS")" \
            "slots shown $SHOWN, letters drawn $REVEALED"
    fi
    WORD_LEN=${SHOWN%%0*}
    WORD_LEN=${#WORD_LEN}
}

# ---------------------------------------------------------------------------------------------

e2e_setup "${1:-}"
e2e_install_game
# The game writes the default category uzytkownik.kat with its built-in words whenever that file
# is missing; holding the same two words, it keeps every draw to the word of 3 letters or the one
# of 4. In UTF-8 both hold a letter of two bytes, so whichever is won was read as UTF-8.
LONG=ŻABA
if [[ ${E2E_TEXT_ENCODING:-} == UTF-8 ]]; then
    SHORT=ŻUK
    e2e_word_file_utf8 test.kat "$SHORT" "$LONG"
    e2e_word_file_utf8 uzytkownik.kat "$SHORT" "$LONG"
    e2e_kat_index_utf8 "test.kat=Testowa" "uzytkownik.kat=Kategoria użytkownika"
else
    SHORT=KOT
    e2e_word_file test.kat "$SHORT" "$LONG"
    e2e_word_file uzytkownik.kat "$SHORT" "$LONG"
    e2e_kat_index "test.kat=Testowa" "uzytkownik.kat=Kategoria użytkownika"
fi
# Playing writes none of them: each stays byte for byte, in its own encoding.
if ! { mkdir "$E2E_TMP/kat-before" && cp "$E2E_GAME_DIR"/Kat/* "$E2E_TMP/kat-before/"; }; then
    e2e_fail "the category files are copied aside" "cp failed"
fi
e2e_start_game

e2e_step "the main window appears, before any game every slot lies under the cover"
e2e_wait_main
MAIN=$E2E_WIN
e2e_park_pointer
wait_strip "$(pattern 0 "$SLOTS")" "$(pattern 0 "$SLOTS")" "before the first game"
e2e_keep "start"
e2e_ok "no slot shown"

e2e_step "\"Nowa gra\" draws $SHORT or $LONG and shows exactly its slots"
e2e_click_box "$MAIN" 16 8 73 57
e2e_park_pointer
wait_new_word "after \"Nowa gra\""
e2e_keep "first-word"
if ((WORD_LEN == 3)); then
    FIRST=$SHORT
    SECOND=$LONG
else
    FIRST=$LONG
    SECOND=$SHORT
fi
e2e_ok "$WORD_LEN slots shown ($SHOWN): the word is $FIRST"
check_keyboard_up "during the game"

e2e_step "guess $FIRST letter by letter to a win"
GUESSED=""
# The letters of the word, each once (ŻABA's two As come up with one click).
WIN_LETTERS=()
for ((i = 0; i < ${#FIRST}; i++)); do
    letter=${FIRST:i:1}
    [[ " ${WIN_LETTERS[*]} " == *" $letter "* ]] || WIN_LETTERS+=("$letter")
done
for n in "${!WIN_LETTERS[@]}"; do
    letter=${WIN_LETTERS[n]}
    if ((n + 1 < ${#WIN_LETTERS[@]})); then
        click_letter "$letter"
    else
        click_letter "$letter" last
    fi
    GUESSED+=$letter
    wait_strip "$(pattern "${#FIRST}" "$SLOTS")" "$(expected_revealed "$FIRST" "$GUESSED")" \
        "after guessing $letter in $FIRST"
    e2e_keep "first-after-$letter"
    e2e_ok "$letter revealed: letters drawn $REVEALED"
    if ((n + 1 < ${#WIN_LETTERS[@]})); then
        check_keyboard_up "after $letter, with letters still hidden"
    fi
done

e2e_step "after the win the end panel covers the keyboard and the word stays revealed"
wait_end_panel "after the last letter of $FIRST"
e2e_keep "win-end-panel"
strip_state
if [[ $SHOWN != "$(pattern "${#FIRST}" "$SLOTS")" || $REVEALED != "$(pattern "${#FIRST}" "$SLOTS")" ]]; then
    e2e_fail "the whole word still shown: slots and letters $(pattern "${#FIRST}" "$SLOTS")" \
        "slots shown $SHOWN, letters drawn $REVEALED"
fi
count_in navy "${ANSWER_BOX[@]}"
if ((E2E_N != 0)); then
    e2e_fail "no answer line after a win (no navy text in the panel's middle line)" "$E2E_N navy pixels"
fi
e2e_ok "$PANEL_SEEN"

e2e_step "\"Tak\" starts the next game with the other word, $SECOND"
e2e_click_box "$MAIN" "${TAK_BOX[@]}"
e2e_park_pointer
wait_strip "$(pattern "${#SECOND}" "$SLOTS")" "$(pattern 0 "$SLOTS")" "after \"Tak\" the next word is $SECOND"
e2e_keep "second-word"
check_keyboard_up "in the second game"
e2e_ok "${#SECOND} slots shown ($SHOWN), no letter drawn"

e2e_step "13 letters that are not in $SECOND lose the game"
MISSES=()
for letter in "${E2E_LETTERS[@]}"; do
    if [[ $SECOND != *"$letter"* ]] && ((${#MISSES[@]} < 13)); then
        MISSES+=("$letter")
    fi
done
e2e_log "  clicking: ${MISSES[*]}"
for n in "${!MISSES[@]}"; do
    if ((n < 12)); then
        click_letter "${MISSES[n]}"
    else
        click_letter "${MISSES[n]}" last
    fi
    strip_state
    if [[ $REVEALED != "$(pattern 0 "$SLOTS")" ]]; then
        e2e_keep "miss-$((n + 1))"
        e2e_fail "after the miss ${MISSES[n]} no letter drawn" "letters drawn $REVEALED"
    fi
    if ((n < 12)); then
        check_keyboard_up "after $((n + 1)) misses the game goes on"
    fi
done
e2e_ok "13 misses, still no letter drawn"

e2e_step "after the loss the end panel is up and shows the answer, the strip reveals nothing"
wait_end_panel "after the 13th miss"
e2e_keep "loss-end-panel"
strip_state
if [[ $SHOWN != "$(pattern "${#SECOND}" "$SLOTS")" || $REVEALED != "$(pattern 0 "$SLOTS")" ]]; then
    e2e_fail "slots shown $(pattern "${#SECOND}" "$SLOTS"), no letter drawn" \
        "slots shown $SHOWN, letters drawn $REVEALED"
fi
count_in navy "${ANSWER_BOX[@]}"
if ((E2E_N < 30)); then
    e2e_fail "the answer in navy in the panel's middle line" "$E2E_N navy pixels"
fi
e2e_ok "$PANEL_SEEN; answer line has $E2E_N navy pixels"

e2e_step "\"NIE\" ends the program"
e2e_click_box "$MAIN" "${NIE_BOX[@]}"
e2e_expect_exit "\"NIE\"" "$MAIN"

e2e_step "the word files and the index are as they were"
UNCHANGED=""
for file in "$E2E_TMP"/kat-before/*; do
    cmp -s "$file" "$E2E_GAME_DIR/Kat/${file##*/}" ||
        e2e_fail "Kat/${file##*/} unchanged" "its bytes differ: $(od -An -c "$E2E_GAME_DIR/Kat/${file##*/}" | head -3)"
    UNCHANGED+="${file##*/} "
done
e2e_ok "${UNCHANGED}unchanged"

e2e_pass
