#!/usr/bin/env bash
# Questions, notices and error reports of the real game open above the tool window they belong
# to, under a window manager that keeps tool windows on top: each is the topmost window in the
# window manager's stacking order, holds the focus, shows in a screenshot, is answered with a
# click on its own OK button, and hands the focus back to its window. For the category editor
# (the delete-word question, the existing-category notice, the report of an unreadable category)
# and the options window (the missing-music notice, also for a path typed just before the
# window closes and for a stored path as the window opens, and the report of an unwritable
# settings file).
# Usage: bash tests/e2e/test_messages_on_top.sh <path-of-built-quellmar>
# shellcheck source-path=SCRIPTDIR source=lib.sh
# shellcheck disable=SC2317  # the checks are called through e2e_wait
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

KATEGORIE_BUTTON=(200 8 65 57)
OPCJE_BUTTON=(288 8 65 57)
ZAKONCZ_BUTTON=(376 8 65 57)
# Editor controls (client pixels).
COMBO=(304 24 165 21)
DELETE_WORD=(304 120 89 25)
CATEGORY_NAME=(312 200 177 21)
DESCRIPTION=(312 248 177 21)
FIRST_WORD=(312 296 177 21)
ADD_CATEGORY=(344 322 145 25)
EDITOR_OK=(408 413 89 30)
WORD_LIST_LEFT=8
WORD_LIST_TOP=24
ROW_HEIGHT=13
# Options controls: the tick squares of two boxes, the file edit left of its browse button.
SOUND_TICK=(9 16 14 17)
MUSIC_TICK=(9 88 14 17)
MUSIC_EDIT=(8 112 270 21)
OPCJE_OK=(224 195 89 30)

MAIN=""
EDITOR=""
OPCJE=""
BOX=""
SETTINGS=""

hex() {
    printf '0x%x' "$1"
}

# type_into WINDOW TEXT BOX...: clicks an edit, empties it and types TEXT.
type_into() {
    local window=$1 text=$2
    shift 2
    e2e_click_box "$window" "$@"
    e2e_x xdotool key --clearmodifiers ctrl+a BackSpace || e2e_fail "xdotool presses keys" "xdotool failed"
    e2e_x xdotool type --delay 40 "$text" || e2e_fail "xdotool types $text" "xdotool failed"
}

# stacking: the managed windows, bottom first, as the window manager stacks them.
stacking() {
    e2e_x xprop -root _NET_CLIENT_LIST_STACKING | sed 's/^.*# //; s/,//g'
}

active_window() {
    e2e_x xprop -root _NET_ACTIVE_WINDOW | sed 's/^.*# //; s/,.*//'
}

is_active() {
    [[ $(active_window) == "$(hex "$1")" ]]
}

# box_found PATTERN: BOX is the topmost window titled PATTERN that is none of the game's own
# windows (a notice or a report carries the main window's title).
box_found() {
    local id boxes=" "
    BOX=""
    for id in $(e2e_windows "$1"); do
        if [[ $id != "$MAIN" && $id != "$EDITOR" && $id != "$OPCJE" ]]; then
            boxes+="$(hex "$id") "
        fi
    done
    for id in $(stacking); do
        if [[ $boxes == *" $id "* ]]; then
            BOX=$((id))
        fi
    done
    [[ -n $BOX ]]
}

# topmost_over ID OWNER: ID is the last, topmost, window of the stacking order and OWNER lies
# beneath it.
topmost_over() {
    ORDER=$(stacking)
    local ids
    read -r -a ids <<<"$ORDER"
    [[ ${ids[-1]} == "$(hex "$1")" ]] && [[ " ${ids[*]} " == *" $(hex "$2") "* ]]
}

# outline_box IMAGE: sets E2E_BOX to the box drawn in the outline colour of a focused default
# button (the highlight darkened, #26709E), if its pixels form one button-sized frame.
outline_box() {
    read -r -a E2E_BOX < <(convert "$1" -alpha off -depth 8 txt:- |
        awk -F'[,: ]+' '/#26709E/ {
                x = $1; y = $2; n++
                if (n == 1 || x < l) l = x; if (n == 1 || x > r) r = x
                if (n == 1 || y < t) t = y; if (n == 1 || y > b) b = y
            }
            END { if (n > 0) print l, t, r - l + 1, b - t + 1, n }')
    ((${#E2E_BOX[@]} == 5)) || return 1
    local w=${E2E_BOX[2]} h=${E2E_BOX[3]} n=${E2E_BOX[4]}
    ((w >= 40 && w <= 160 && h >= 16 && h <= 40 && n <= 3 * (w + h)))
}

# shows_ok_button ID: the screen where window ID stands shows a focused OK button (E2E_BOX).
shows_ok_button() {
    e2e_snap "$1"
    outline_box "$E2E_SHOT"
}

unmapped() {
    ! e2e_x xwininfo -id "$1" 2>/dev/null | grep -q IsViewable
}

# screen_before: a screenshot of the whole screen before a box is brought, to tell the box apart.
screen_before() {
    e2e_park_pointer
    e2e_x import -display "$DISPLAY" -window root "$E2E_TMP/before.png" 2>/dev/null ||
        e2e_fail "a screenshot can be taken" "import failed"
}

# answer_on_top PATTERN TITLE OWNER LABEL [AFTER]: the box titled PATTERN opens above OWNER: topmost
# in the stacking order, active, drawn on the screen where it stands. Its OK button is clicked; the
# box closes and OWNER is active again (or AFTER, where the answer closes OWNER too). A box that
# follows the first, or lies beneath it, is answered too, after the same checks; ANSWERED counts
# them.
answer_on_top() {
    local pattern=$1 title=$2 owner=$3 label=$4 after=${5:-$3}
    ANSWERED=0
    if ! e2e_wait 5 box_found "$pattern"; then
        e2e_fail "the $label \"$title\" opens" "no such window"
    fi
    while [[ -n $BOX ]]; do
        ANSWERED=$((ANSWERED + 1))
        local box=$BOX
        if ! e2e_wait 5 topmost_over "$box" "$owner"; then
            e2e_shot_root "$label-stacking"
            e2e_fail "the $label $(hex "$box") topmost, above its window $(hex "$owner")" "stacking $ORDER"
        fi
        e2e_ok "the $label is topmost: stacking $ORDER"
        if ! e2e_wait 5 is_active "$box"; then
            e2e_fail "the $label $(hex "$box") has the focus" "active window $(active_window)"
        fi
        e2e_park_pointer
        if ! e2e_wait 5 shows_ok_button "$box"; then
            e2e_keep "$label-open"
            e2e_fail "the $label shows its focused OK button on the screen" \
                "outline pixels: ${E2E_BOX[*]:-none}"
        fi
        e2e_keep "$label-open"
        local open_shot=$E2E_SHOT
        e2e_shot_root "$label-screen"
        e2e_ok "the $label shows on the screen, its OK button at ${E2E_BOX[*]:0:4}"
        # Where the box stands, the screen differs from what it showed before the box came: a
        # twentieth of the pixels at least (its text and buttons; its background may match).
        convert "$E2E_TMP/before.png" -crop "${E2E_W}x${E2E_H}+${E2E_X}+${E2E_Y}" +repage \
            "$E2E_TMP/before-box.png" || e2e_fail "the shot before the $label can be cropped" "convert failed"
        local changed
        changed=$(compare -metric AE "$open_shot" "$E2E_TMP/before-box.png" null: 2>&1 |
            awk '{ printf "%d", $1 }')
        if ! ((changed * 20 >= E2E_W * E2E_H)); then
            e2e_fail "the screen where the $label stands differs from before it came" \
                "$changed of $((E2E_W * E2E_H)) pixels"
        fi
        e2e_click_box "$box" "${E2E_BOX[@]:0:4}"
        if ! e2e_wait 5 unmapped "$box"; then
            e2e_fail "the $label closes with a click on its OK button" "still shown"
        fi
        # The focus goes back to the window beneath: the owner, or a box still open over it, which
        # is answered next. Another box may also follow the first.
        sleep 0.5
        box_found "$pattern" || true
        local beneath=${BOX:-$after}
        if ! e2e_wait 5 is_active "$beneath"; then
            e2e_fail "the focus goes back to $(hex "$beneath") when the $label closes" \
                "active window $(active_window)"
        fi
    done
}

open_tool() { # open_tool BUTTON... PATTERN TITLE: clicks a toolbar button; E2E_WIN is the window
    local pattern=$5 title=$6
    e2e_click_box "$MAIN" "${@:1:4}"
    e2e_wait_window 5 "$pattern" "$title"
    e2e_wait 5 is_active "$E2E_WIN" || true
    e2e_park_pointer
}

close_tool() { # close_tool WINDOW OK-BUTTON... PATTERN
    e2e_click_box "$1" "${@:2:4}"
    if ! e2e_wait 5 e2e_no_window "$6"; then
        e2e_fail "the window closes with OK" "still visible"
    fi
}

stored_music() {
    iconv -f WINDOWS-1250 -t UTF-8 "$SETTINGS" 2>/dev/null | tr -d '\r' | grep '^"SoundDir"='
}

no_music_stored() {
    [[ $(stored_music) == '"SoundDir"=""' ]]
}

# ---------------------------------------------------------------------------------------------

e2e_setup "${1:-}"
e2e_install_game
e2e_word_file uzytkownik.kat KOT OSA PIES
# A listed category whose word file is a folder: choosing it cannot read its words.
mkdir "$(e2e_kat zepsuta.kat)"
e2e_kat_index "uzytkownik.kat=Kategoria użytkownika" "zepsuta.kat=Zepsuta"
SETTINGS=$E2E_TMP/config/Brenvale/Quellmar.reg
e2e_start_game
e2e_wait_main
MAIN=$E2E_WIN

e2e_step "the editor's delete-word question"
open_tool "${KATEGORIE_BUTTON[@]}" '^Edytor kategorii$' "Edytor kategorii"
EDITOR=$E2E_WIN
e2e_click "$EDITOR" $((WORD_LIST_LEFT + 40)) $((WORD_LIST_TOP + ROW_HEIGHT / 2))
screen_before
e2e_click_box "$EDITOR" "${DELETE_WORD[@]}"
answer_on_top '^UWAGA !!!$' "UWAGA !!!" "$EDITOR" "delete-word-question"
e2e_expect_file uzytkownik.kat 'OSA\r\nPIES\r\n' "OK deleted the selected word, KOT"

e2e_step "the editor's notice that a category exists"
type_into "$EDITOR" uzytkownik "${CATEGORY_NAME[@]}"
type_into "$EDITOR" Znowu "${DESCRIPTION[@]}"
type_into "$EDITOR" kot "${FIRST_WORD[@]}"
screen_before
e2e_click_box "$EDITOR" "${ADD_CATEGORY[@]}"
answer_on_top '^Quellmar 2\.0$' "Quellmar 2.0" "$EDITOR" "existing-category-notice"
e2e_expect_file uzytkownik.kat 'OSA\r\nPIES\r\n' "the existing category kept its words"

e2e_step "the editor's error report for a category that cannot be read"
screen_before
type_into "$EDITOR" Zepsuta "${COMBO[@]}"
answer_on_top '^Quellmar 2\.0$' "Quellmar 2.0" "$EDITOR" "editor-error-report"
e2e_ok "$ANSWERED report(s) answered"
close_tool "$EDITOR" "${EDITOR_OK[@]}" '^Edytor kategorii$'
EDITOR=""

e2e_step "the options window's notice for a music file that does not exist"
open_tool "${OPCJE_BUTTON[@]}" '^Opcje$' "Opcje"
OPCJE=$E2E_WIN
e2e_click_box "$OPCJE" "${MUSIC_TICK[@]}"
type_into "$OPCJE" "$E2E_TMP/brak.mid" "${MUSIC_EDIT[@]}"
screen_before
e2e_x xdotool key Return || e2e_fail "xdotool presses Enter" "xdotool failed"
answer_on_top '^Quellmar 2\.0$' "Quellmar 2.0" "$OPCJE" "missing-music-notice"
e2e_wait 5 no_music_stored ||
    e2e_fail "the refused name is not stored" "$(stored_music)"

e2e_step "a path typed just before the options window closes: its notice over the window"
type_into "$OPCJE" "$E2E_TMP/inna.mid" "${MUSIC_EDIT[@]}"
screen_before
e2e_click_box "$OPCJE" "${OPCJE_OK[@]}"
answer_on_top '^Quellmar 2\.0$' "Quellmar 2.0" "$OPCJE" "closing-music-notice" "$MAIN"
if ! e2e_wait 5 e2e_no_window '^Opcje$'; then
    e2e_fail "\"Opcje\" closes once the notice is answered" "still visible"
fi
e2e_wait 5 no_music_stored ||
    e2e_fail "the refused name is not stored" "$(stored_music)"

e2e_step "the notice of a stored music file that does not exist, over the options window as it opens"
sed -i "s|^\"SoundDir\"=\"\"|\"SoundDir\"=\"$E2E_TMP/stara.mid\"|" "$SETTINGS"
screen_before
e2e_click_box "$MAIN" "${OPCJE_BUTTON[@]}"
e2e_wait_window 5 '^Opcje$' "Opcje"
OPCJE=$E2E_WIN
answer_on_top '^Quellmar 2\.0$' "Quellmar 2.0" "$OPCJE" "opening-music-notice"
e2e_wait 5 no_music_stored || e2e_fail "the refused name is no longer stored" "$(stored_music)"

e2e_step "the options window's error report for a settings file that cannot be written"
rm -f "$SETTINGS"
mkdir "$SETTINGS"
screen_before
e2e_click_box "$OPCJE" "${SOUND_TICK[@]}"
answer_on_top '^Quellmar 2\.0$' "Quellmar 2.0" "$OPCJE" "options-error-report"
rmdir "$SETTINGS"
close_tool "$OPCJE" "${OPCJE_OK[@]}" '^Opcje$'
OPCJE=""

e2e_step "the game goes on and ends normally"
e2e_click_box "$MAIN" "${ZAKONCZ_BUTTON[@]}"
e2e_expect_exit "\"Zakończ\"" "$MAIN"

e2e_pass
