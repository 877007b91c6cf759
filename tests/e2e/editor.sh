# The category editor of the real game, for the scripts that drive it: its controls' places and
# the steps every such script takes. Sourced after lib.sh.
# shellcheck shell=bash disable=SC2034  # the places are used by the scripts that source this

EDITOR_TITLE='^Edytor kategorii$'
QUESTION_TITLE='^UWAGA !!!$'
NOWA_GRA_BUTTON=(16 8 73 57)
KATEGORIE_BUTTON=(200 8 65 57)
ZAKONCZ_BUTTON=(376 8 65 57)
# Editor controls (client pixels).
COMBO=(304 24 165 21)
DELETE_CATEGORY=(344 48 145 25)
NEW_WORD=(304 96 185 21)
DELETE_WORD=(304 120 89 25)
ADD_WORD=(400 120 89 25)
CATEGORY_NAME=(312 200 177 21)
DESCRIPTION=(312 248 177 21)
FIRST_WORD=(312 296 177 21)
ADD_CATEGORY=(344 322 145 25)
EDITOR_OK=(408 413 89 30)
WORD_LIST_LEFT=8
WORD_LIST_TOP=24
ROW_HEIGHT=13

MAIN=""
EDITOR=""

# Polish letters go in as the Polish layout types them, AltGr with the base letter: xdotool's
# own way for a character not on the layout remaps a keycode for it, which races with the
# window's keymap update under load and can lose the letter.
type_text() {
    local LC_ALL=C.UTF-8
    local text=$1 keys=() ch i
    for ((i = 0; i < ${#text}; i++)); do
        ch=${text:i:1}
        case $ch in
            ą) keys+=(ISO_Level3_Shift+a) ;;
            ć) keys+=(ISO_Level3_Shift+c) ;;
            ę) keys+=(ISO_Level3_Shift+e) ;;
            ł) keys+=(ISO_Level3_Shift+l) ;;
            ń) keys+=(ISO_Level3_Shift+n) ;;
            ó) keys+=(ISO_Level3_Shift+o) ;;
            ś) keys+=(ISO_Level3_Shift+s) ;;
            ź) keys+=(ISO_Level3_Shift+x) ;;
            ż) keys+=(ISO_Level3_Shift+z) ;;
            [a-zA-Z]) keys+=("$ch") ;;
            *) e2e_fail "the text $text holds only letters" "it holds $ch" ;;
        esac
    done
    e2e_x xdotool key --delay 40 "${keys[@]}" || e2e_fail "xdotool types $text" "xdotool failed"
}

# type_into TEXT BOX: clicks an edit, empties it and types TEXT.
type_into() {
    local text=$1
    shift
    e2e_click_box "$EDITOR" "$@"
    e2e_x xdotool key --clearmodifiers ctrl+a BackSpace || e2e_fail "xdotool presses keys" "xdotool failed"
    type_text "$text"
}

open_editor() {
    e2e_click_box "$MAIN" "${KATEGORIE_BUTTON[@]}"
    e2e_wait_window 5 "$EDITOR_TITLE" "Edytor kategorii"
    EDITOR=$E2E_WIN
    e2e_park_pointer
}

close_editor() {
    e2e_click_box "$EDITOR" "${EDITOR_OK[@]}"
    if ! e2e_wait 5 e2e_no_window "$EDITOR_TITLE"; then
        e2e_fail "the editor closes with OK" "still visible"
    fi
}

# answer_ok: waits for the question and accepts it with Enter (OK is its default button).
answer_ok() {
    e2e_wait_window 5 "$QUESTION_TITLE" "UWAGA !!!"
    e2e_x xdotool windowactivate --sync "$E2E_WIN" key Return >/dev/null 2>&1 ||
        e2e_x xdotool key Return || e2e_fail "xdotool presses Enter" "xdotool failed"
    if ! e2e_wait 5 e2e_no_window "$QUESTION_TITLE"; then
        e2e_fail "the question closes after Enter" "still visible"
    fi
}
