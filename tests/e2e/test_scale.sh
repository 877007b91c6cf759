#!/usr/bin/env bash
# The game at display scale 2 keeps its logical layout and draws its pictures and glyphs from
# sources of that resolution: their edges are clearly sharper than those of the scale-1 screen
# enlarged twice, and shrunk back they are the same pictures in the same places.
# Usage: bash tests/e2e/test_scale.sh <path-of-built-quellmar>
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

E2E_SCREEN=1600x1000
ZAKONCZ_BUTTON=(376 8 65 57)
# Client boxes at scale 1: the gallows picture, and the toolbar's glyphs.
REGIONS=("picture 476 12 230 274" "glyphs 20 12 420 36")
# Edges at scale 2 at least this much sharper than the scale-1 screen enlarged (bilinear).
MIN_GAIN=1.3

# edge IMAGE: how sharp the edges of a grey version of IMAGE are: the spread of its Laplacian,
# which a blurred edge lowers (unlike the mean gradient, which blur only spreads out).
edge() {
    convert "$1" -colorspace Gray -morphology Convolve Laplacian:0 -format '%[fx:standard_deviation*1000]' info:
}

# shoot SCALE: starts the game at SCALE, keeps a screenshot of its main window in SHOT_<SCALE>
# and its size in SIZE_<SCALE>, then ends it with "Zakończ".
shoot() {
    E2E_SCALE=$1
    e2e_start_game
    e2e_wait_main
    local main=$E2E_WIN
    e2e_park_pointer
    sleep 0.5
    e2e_shot "scale-$1" "$main"
    printf -v "SHOT_$1" '%s' "$E2E_SHOT"
    printf -v "SIZE_$1" '%s' "${E2E_W}x${E2E_H}"
    e2e_click_box "$main" $((ZAKONCZ_BUTTON[0] * $1)) $((ZAKONCZ_BUTTON[1] * $1)) \
        $((ZAKONCZ_BUTTON[2] * $1)) $((ZAKONCZ_BUTTON[3] * $1))
    e2e_expect_exit "\"Zakończ\" at scale $1" "$main"
}

e2e_setup "${1:-}"
e2e_install_game
e2e_word_file uzytkownik.kat KOT
e2e_kat_index "uzytkownik.kat=Kategoria użytkownika"

e2e_step "the main window at scale 1 and at scale 2"
shoot 1
shoot 2
w1=${SIZE_1%x*} h1=${SIZE_1#*x} w2=${SIZE_2%x*} h2=${SIZE_2#*x}
if ((w2 < 2 * w1 - 2 || w2 > 2 * w1 + 2 || h2 < 2 * h1 - 2 || h2 > 2 * h1 + 2)); then
    e2e_fail "the window at scale 2 is twice its size at scale 1" "$SIZE_1 and $SIZE_2"
fi
e2e_ok "$SIZE_1 at scale 1, $SIZE_2 at scale 2"

e2e_step "pictures and glyphs are sharp at scale 2"
for region in "${REGIONS[@]}"; do
    read -r name x y w h <<<"$region"
    one=$E2E_TMP/$name-1.png two=$E2E_TMP/$name-2.png enlarged=$E2E_TMP/$name-enlarged.png
    convert "$SHOT_1" -crop "${w}x${h}+${x}+${y}" +repage "$one"
    convert "$SHOT_2" -crop "$((2 * w))x$((2 * h))+$((2 * x))+$((2 * y))" +repage "$two"
    convert "$one" -filter Triangle -resize 200% "$enlarged"
    convert "$one" -filter Point -resize 200% "$E2E_TMP/$name-doubled.png"
    # Pixels merely doubled would be as sharp as these, and the same as the doubled scale-1 ones.
    doubled=$(convert "$two" "$E2E_TMP/$name-doubled.png" -compose Difference -composite -colorspace Gray \
        -format '%[fx:mean*100]' info:)
    sharp=$(edge "$two")
    soft=$(edge "$enlarged")
    # Shrunk back, the scale-2 region is the scale-1 one: the same picture in the same place.
    differs=$(convert "$two" -filter Box -resize 50% "$one" -compose Difference -composite -colorspace Gray \
        -format '%[fx:mean*100]' info:)
    e2e_log "  $name: edge strength $sharp at scale 2, $soft enlarged; shrunk back it differs by $differs %," \
        "from doubled pixels by $doubled %"
    awk -v a="$sharp" -v b="$soft" -v g="$MIN_GAIN" 'BEGIN { exit !(a >= g * b) }' ||
        e2e_fail "$name: edges at scale 2 at least $MIN_GAIN × those of scale 1 enlarged" "$sharp against $soft"
    awk -v d="$differs" 'BEGIN { exit !(d < 4) }' ||
        e2e_fail "$name: shrunk back it matches scale 1 (mean difference under 4 %)" "$differs %"
    awk -v d="$doubled" 'BEGIN { exit !(d > 0.5) }' ||
        e2e_fail "$name: drawn from a finer source, not doubled pixels (differs over 0.5 %)" "$doubled %"
    e2e_ok "$name sharp at scale 2"
done

e2e_pass
