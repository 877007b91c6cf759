#!/usr/bin/env bash
# The two options for the youngest in the real game: "Małe litery" and a girl's forms, turned on in
# "Opcje" during a game. The keyboard and the letter slots then draw small letters (their ink starts
# lower than the capitals' did), the word after a loss is small too, the end panel says
# "przegrałaś", and the settings file holds both. Turned off again over the lost game, the word
# comes back in capitals at once.
# Usage: bash tests/e2e/test_forms.sh <path-of-built-quellmar>
# shellcheck source-path=SCRIPTDIR source=lib.sh
# shellcheck disable=SC2317  # the checks are called through e2e_wait
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

E2E_SCREEN=1600x1000
ZAKONCZ_BUTTON=(376 8 65 57)
OPCJE_TITLE='^Opcje$'
NOWA_GRA_BUTTON=(16 8 73 57)
OPCJE_BUTTON=(288 8 65 57)
OPCJE_OK=(224 195 89 30)
# The lower-case box's tick square, in the options window.
LOWER_TICK=(10 151 13 13)
# Inside the bevels of the first letter slot, and the end panel's message and word lines.
SLOT1=(31 332 33 33)
END_MESSAGE=(10 146 445 23)
END_WORD=(10 169 445 40)
MAIN=""
OPCJE=""
TOP=0
HEIGHT=0

# ink CLASS X Y W H: TOP and HEIGHT of the rows of the latest screenshot's box that hold a pixel of
# CLASS (see e2e_count); TOP is -1 when none does.
ink() {
    local out
    out=$(e2e_pixels "$E2E_SHOT" "$2" "$3" "$4" "$5" |
        awk -v class="$1" -v width="$4" '
            {
                y = int((NR - 1) / width); r = $1; g = $2; b = $3
                if (class == "dark") hit = (r <= 80 && g <= 80 && b <= 80)
                else hit = (b >= 96 && r <= 64 && g <= 64)
                if (hit) { if (top == "") top = y; bottom = y }
            }
            END { if (top == "") print -1, 0; else print top, bottom - top + 1 }') ||
        e2e_fail "pixels of the screenshot can be read" "convert or awk failed"
    read -r TOP HEIGHT <<<"$out"
}

open_options() {
    e2e_click_box "$MAIN" "${OPCJE_BUTTON[@]}"
    e2e_wait_window 5 "$OPCJE_TITLE" "Opcje"
    OPCJE=$E2E_WIN
}

close_options() {
    e2e_click_box "$OPCJE" "${OPCJE_OK[@]}"
    e2e_wait 5 e2e_no_window "$OPCJE_TITLE" || e2e_fail "\"Opcje\" closes with OK" "still visible"
    sleep 0.3
}

# stored NAME: the REG_DWORD line of NAME in the player's settings file, or nothing.
stored() {
    iconv -f WINDOWS-1250 -t UTF-8 "$XDG_CONFIG_HOME/Brenvale/Quellmar.reg" 2>/dev/null | tr -d '\r' |
        grep -i "^\"$1\"="
}

e2e_setup "${1:-}"
e2e_install_game
e2e_word_file uzytkownik.kat OSA
e2e_kat_index "uzytkownik.kat=Kategoria użytkownika"

e2e_step "a game in capitals, as always"
e2e_start_game
e2e_wait_main
MAIN=$E2E_WIN
e2e_park_pointer
e2e_click_box "$MAIN" "${NOWA_GRA_BUTTON[@]}"
sleep 0.5
e2e_click_letters "$MAIN" O
sleep 0.3
e2e_shot "capitals" "$MAIN"
e2e_letter_box A
ink dark "${E2E_BOX[@]}"
KEY_TOP=$TOP KEY_HEIGHT=$HEIGHT
ink dark "${SLOT1[@]}"
SLOT_TOP=$TOP SLOT_HEIGHT=$HEIGHT
if ((KEY_TOP < 0 || SLOT_TOP < 0)); then
    e2e_fail "the key A and the found O in the first slot drawn" "ink tops $KEY_TOP and $SLOT_TOP"
fi
e2e_ok "A is $KEY_HEIGHT px high on its key, O $SLOT_HEIGHT px in its slot"
if stored LowerCase >/dev/null || stored GirlForms >/dev/null; then
    e2e_fail "neither option stored before it is chosen" "$(stored LowerCase) $(stored GirlForms)"
fi

e2e_step "both options turned on in Opcje"
open_options
e2e_shot "options-before" "$OPCJE"
e2e_count dark "$E2E_SHOT" "${LOWER_TICK[@]}"
((E2E_N < 10)) || e2e_fail "the lower-case box unticked at first" "$E2E_N near-black pixels in its square"
e2e_click_box "$OPCJE" 9 149 14 17
# The girl's button by its access letter, as the options window's boxes take theirs.
e2e_x xdotool key --window "$OPCJE" e
sleep 0.5
e2e_shot "options-both-on" "$OPCJE"
e2e_count dark "$E2E_SHOT" "${LOWER_TICK[@]}"
((E2E_N >= 10)) || e2e_fail "the lower-case box ticked after the click" "$E2E_N near-black pixels in its square"
e2e_wait 5 stored LowerCase >/dev/null || e2e_fail "LowerCase is stored" "no line in the settings file"
e2e_wait 5 stored GirlForms >/dev/null || e2e_fail "GirlForms is stored" "no line in the settings file"
[[ $(stored LowerCase) == '"LowerCase"=dword:00000001' ]] ||
    e2e_fail "LowerCase stored as 1" "$(stored LowerCase)"
[[ $(stored GirlForms) == '"GirlForms"=dword:00000001' ]] ||
    e2e_fail "GirlForms stored as 1" "$(stored GirlForms)"
e2e_ok "the settings file holds $(stored LowerCase) and $(stored GirlForms)"
close_options

e2e_step "the keyboard and the slots draw small letters"
e2e_park_pointer
e2e_shot "lower-case-game" "$MAIN"
cp "$E2E_SHOT" "$E2E_TMP/lower-case-game.png"
e2e_letter_box A
ink dark "${E2E_BOX[@]}"
if ((TOP < KEY_TOP + 3 || HEIGHT > KEY_HEIGHT - 3)); then
    e2e_fail "a on its key shorter than A was" "top $TOP and $HEIGHT px high against $KEY_TOP and $KEY_HEIGHT"
fi
ink dark "${SLOT1[@]}"
if ((TOP < SLOT_TOP + 3 || HEIGHT > SLOT_HEIGHT - 3)); then
    e2e_fail "o in its slot shorter than O was" "top $TOP and $HEIGHT px high against $SLOT_TOP and $SLOT_HEIGHT"
fi
e2e_ok "a and o drawn small: $HEIGHT px in the slot against $SLOT_HEIGHT"
e2e_letter_box A
ink dark "${E2E_BOX[@]}"
SMALL_KEY_TOP=$TOP SMALL_KEY_HEIGHT=$HEIGHT

e2e_step "typed letters still guess; the loss speaks to a girl and shows the word small"
# A capital typed, then the rest of the misses clicked.
e2e_x xdotool key --window "$MAIN" shift+b
sleep 0.3
e2e_click_letters "$MAIN" C D E F G H I J K L M N
sleep 0.5
e2e_shot "girl-lost-lower-case" "$MAIN"
cp "$E2E_SHOT" "$E2E_TMP/girl-lost.png"
ink navy "${END_WORD[@]}"
SMALL_TOP=$TOP SMALL_HEIGHT=$HEIGHT
((SMALL_TOP >= 0)) || e2e_fail "the word shown after the loss" "no navy pixels on the word's line"
e2e_count dark "$E2E_SHOT" "${END_MESSAGE[@]}"
((E2E_N >= 50)) || e2e_fail "the end panel's message drawn" "$E2E_N near-black pixels"

e2e_step "turned off over the lost game: a boy's message and the word in capitals at once"
open_options
e2e_click_box "$OPCJE" 9 149 14 17
e2e_x xdotool key --window "$OPCJE" c
sleep 0.5
close_options
e2e_park_pointer
e2e_shot "boy-lost-capitals" "$MAIN"
ink navy "${END_WORD[@]}"
if ((HEIGHT < SMALL_HEIGHT + 3)); then
    e2e_fail "OSA in capitals taller than osa" "$HEIGHT px against $SMALL_HEIGHT"
fi
e2e_ok "the word $HEIGHT px high in capitals, $SMALL_HEIGHT px small"
# "przegrałaś" and "przegrałeś" differ in one letter of one width: the message changed there alone.
crop="${END_MESSAGE[2]}x${END_MESSAGE[3]}+${END_MESSAGE[0]}+${END_MESSAGE[1]}"
convert "$E2E_TMP/girl-lost.png" -crop "$crop" +repage "$E2E_TMP/message-girl.png"
convert "$E2E_SHOT" -crop "$crop" +repage "$E2E_TMP/message-boy.png"
changed=$(convert "$E2E_TMP/message-girl.png" "$E2E_TMP/message-boy.png" -compose difference -composite \
    -colorspace Gray -threshold 10% -format '%[fx:round(mean*w*h)]' info:)
columns=$(convert "$E2E_TMP/message-girl.png" "$E2E_TMP/message-boy.png" -compose difference -composite \
    -colorspace Gray -threshold 10% -trim -format '%w' info:)
if ((changed < 10 || columns > 16)); then
    e2e_fail "the girl's message differs from the boy's in one letter" "$changed pixels over $columns columns"
fi
e2e_ok "the message changed in $changed pixels over $columns columns"
if [[ $(stored LowerCase) != '"LowerCase"=dword:00000000' || $(stored GirlForms) != '"GirlForms"=dword:00000000' ]]; then
    e2e_fail "both options stored as 0" "$(stored LowerCase) $(stored GirlForms)"
fi

e2e_step "at scale 2 the small letters are the same drawing, twice as large"
e2e_click_box "$MAIN" "${ZAKONCZ_BUTTON[@]}"
e2e_expect_exit "\"Zakończ\"" "$MAIN"
sed -i 's/"LowerCase"=dword:00000000/"LowerCase"=dword:00000001/' "$XDG_CONFIG_HOME/Brenvale/Quellmar.reg"
E2E_SCALE=2
e2e_start_game
e2e_wait_main
MAIN=$E2E_WIN
e2e_click_box "$MAIN" $((2 * NOWA_GRA_BUTTON[0])) $((2 * NOWA_GRA_BUTTON[1])) $((2 * NOWA_GRA_BUTTON[2])) \
    $((2 * NOWA_GRA_BUTTON[3]))
e2e_park_pointer
sleep 0.5
e2e_shot "lower-case-at-scale-2" "$MAIN"
e2e_letter_box A
ink dark $((2 * E2E_BOX[0])) $((2 * E2E_BOX[1])) $((2 * E2E_BOX[2])) $((2 * E2E_BOX[3]))
if ((TOP < 2 * SMALL_KEY_TOP - 3 || TOP > 2 * SMALL_KEY_TOP + 3 || HEIGHT < 2 * SMALL_KEY_HEIGHT - 3 ||
    HEIGHT > 2 * SMALL_KEY_HEIGHT + 3)); then
    e2e_fail "a on its key twice as high and as far down as at scale 1" \
        "top $TOP and $HEIGHT px high against $SMALL_KEY_TOP and $SMALL_KEY_HEIGHT at scale 1"
fi
e2e_ok "a at scale 2: top $TOP, $HEIGHT px high (at scale 1: $SMALL_KEY_TOP, $SMALL_KEY_HEIGHT)"

e2e_pass
