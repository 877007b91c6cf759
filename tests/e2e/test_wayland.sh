#!/usr/bin/env bash
# The game under a headless Wayland compositor (sway): (a) where XWayland is reachable its
# windows are X11 clients; (b) forced native, the category editor and its delete-word question
# are transient children of their windows (as the game asks the compositor: the protocol log), a
# click on the waiting window hands the keyboard back, and Esc closes the question.
# sway refuses to run as root: it runs as the user nobody, with a runtime folder of its own. With
# no sway, XWayland, grim, wtype, C compiler or that user the test is skipped (exit status 77).
# Usage: bash tests/e2e/test_wayland.sh <path-of-built-quellmar>
# shellcheck source-path=SCRIPTDIR source=lib.sh
# shellcheck disable=SC2317  # the checks are called through e2e_wait
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

SKIP=77
SWAY_USER=nobody
SCREEN_W=1024
SCREEN_H=768
KATEGORIE_BUTTON=(200 8 65 57)
FIRST_WORD_ROW=(8 24 150 13)
DELETE_WORD=(304 120 89 25)

skip() {
    printf '[%s] SKIP: %s\n' "$E2E_NAME" "$*"
    exit "$SKIP"
}

E2E_EXE=${1:-}
if [[ -z $E2E_EXE || ! -x $E2E_EXE ]]; then
    echo "usage: bash $0 <path-of-built-quellmar> (got '${E2E_EXE}')" >&2
    exit 2
fi
for tool in sway swaymsg Xwayland grim wtype runuser cc pkg-config python3 iconv; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (install-deps installs it)"
done
pkg-config --exists wayland-client || skip "the wayland-client library for building the pointer is missing"
id -u "$SWAY_USER" >/dev/null 2>&1 || skip "no user $SWAY_USER to run sway as"
[[ $(id -u) == 0 ]] || skip "not root: runuser cannot start sway as $SWAY_USER"

E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/quellmar-e2e-wayland.XXXXXX") || exit 2
trap e2e_cleanup EXIT
trap 'exit 130' INT TERM HUP
chmod 755 "$E2E_TMP"
E2E_SHOTS=$E2E_TMP/shots
E2E_GAME_DIR=$E2E_TMP/game
SWAY_DIR=$E2E_TMP/sway
mkdir -p "$E2E_SHOTS" "$E2E_GAME_DIR/Kat" "$E2E_TMP/config" "$E2E_TMP/cache" "$E2E_TMP/data" "$SWAY_DIR"
mkdir -m 700 "$E2E_TMP/runtime"
if ! chown "$SWAY_USER" "$SWAY_DIR" || ! chmod 700 "$SWAY_DIR"; then
    skip "cannot give $SWAY_USER a runtime folder"
fi
e2e_log "temporary folder: $E2E_TMP"

# The compositor: one headless output; a window that asks to be activated gets the focus when
# it is on the visible workspace, as on GNOME and KDE (sway's own default only marks it urgent).
cat >"$E2E_TMP/sway.conf" <<CONF
output HEADLESS-1 resolution ${SCREEN_W}x${SCREEN_H} bg #3a6ea5 solid_color
xwayland enable
focus_on_window_activation smart
exec sh -c 'echo "\$DISPLAY" >"\$XDG_RUNTIME_DIR/x-display"'
CONF
chmod 644 "$E2E_TMP/sway.conf"
runuser -u "$SWAY_USER" -- env -i PATH=/usr/bin:/bin HOME="$SWAY_DIR" XDG_RUNTIME_DIR="$SWAY_DIR" \
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$E2E_TMP/sway.conf" >"$E2E_TMP/sway.log" 2>&1 &
E2E_WM_PID=$!

sway_ready() {
    kill -0 "$E2E_WM_PID" 2>/dev/null || return 2
    compgen -G "$SWAY_DIR/wayland-*[0-9]" >/dev/null && compgen -G "$SWAY_DIR/sway-ipc.*" >/dev/null &&
        [[ -s $SWAY_DIR/x-display ]]
}
if ! e2e_wait 15 sway_ready; then
    sed 's/^/    /' "$E2E_TMP/sway.log"
    # shellcheck disable=SC2034  # read by e2e_cleanup: nothing of a skipped run is kept
    E2E_PASSED=1
    skip "sway did not start as $SWAY_USER (its log above)"
fi
WAYLAND_SOCKET_PATH=$(compgen -G "$SWAY_DIR/wayland-*[0-9]" | head -n1)
export SWAYSOCK
SWAYSOCK=$(compgen -G "$SWAY_DIR/sway-ipc.*" | head -n1)
X_DISPLAY=$(head -n1 "$SWAY_DIR/x-display")
e2e_log "sway running (pid $E2E_WM_PID), Wayland $WAYLAND_SOCKET_PATH, XWayland $X_DISPLAY"

# Clients of the compositor run as root with a runtime folder of their own; the display is named
# by its path.
wl() {
    timeout 15 env XDG_RUNTIME_DIR="$E2E_TMP/runtime" WAYLAND_DISPLAY="$WAYLAND_SOCKET_PATH" "$@"
}

# The pointer: headless sway has no input devices, so a small client adds a virtual one.
# shellcheck disable=SC2046  # pkg-config's flags are words
cc -std=c11 -O1 -o "$E2E_TMP/virtual_pointer" "$(dirname "${BASH_SOURCE[0]}")/wayland/virtual_pointer.c" \
    $(pkg-config --cflags --libs wayland-client) >"$E2E_TMP/cc.log" 2>&1 ||
    e2e_fail "the virtual pointer builds" "$(cat "$E2E_TMP/cc.log")"
mkfifo "$E2E_TMP/pointer.in"
env XDG_RUNTIME_DIR="$E2E_TMP/runtime" WAYLAND_DISPLAY="$WAYLAND_SOCKET_PATH" \
    "$E2E_TMP/virtual_pointer" "$SCREEN_W" "$SCREEN_H" <"$E2E_TMP/pointer.in" >"$E2E_TMP/pointer.out" 2>&1 &
E2E_XVFB_PID=$!
exec 5>"$E2E_TMP/pointer.in"
pointer_answers() { [[ $(grep -c . "$E2E_TMP/pointer.out") -ge $1 ]]; }
e2e_wait 5 pointer_answers 1 || e2e_fail "the virtual pointer joins the seat" "$(cat "$E2E_TMP/pointer.out")"
POINTER_LINES=1

# click X Y: a left click at X, Y of the screen.
click() {
    echo "click $1 $2" >&5
    POINTER_LINES=$((POINTER_LINES + 1))
    e2e_wait 5 pointer_answers "$POINTER_LINES" || e2e_fail "the compositor takes a click" "no answer"
    sleep 0.5
}

# TREE: one line per window, "title|shell|x|y|focused", bottom of the stack first.
tree() {
    TREE=$(timeout 15 swaymsg -t get_tree | python3 -c '
import json, sys
def walk(n):
    for k in n.get("nodes", []) + n.get("floating_nodes", []):
        if k.get("type") in ("con", "floating_con") and k.get("name") is not None and not k.get("nodes"):
            r, w = k["rect"], k["window_rect"]
            print("%s|%s|%d|%d|%s" % (k["name"], k.get("shell"), r["x"] + w["x"], r["y"] + w["y"],
                                      "focused" if k.get("focused") else ""))
        walk(k)
walk(json.load(sys.stdin))')
}

has_window() {
    tree
    grep -q "^$1|" <<<"$TREE"
}

no_window() {
    ! has_window "$1"
}

# wait_window TITLE: sets WIN_X, WIN_Y (its client area) and WIN_SHELL.
wait_window() {
    e2e_wait 10 has_window "$1" || e2e_fail "window \"$1\" appears" "windows: $TREE"
    local line
    line=$(grep "^$1|" <<<"$TREE" | tail -n1)
    IFS='|' read -r _ WIN_SHELL WIN_X WIN_Y _ <<<"$line"
}

focused_title() {
    tree
    FOCUSED=$(grep '|focused$' <<<"$TREE" | cut -d'|' -f1)
}

focus_is() {
    focused_title
    [[ $FOCUSED == "$1" ]]
}

expect_focus() {
    e2e_wait 5 focus_is "$1" || e2e_fail "$2: the keyboard is in \"$1\"" "it is in \"$FOCUSED\""
    e2e_ok "$2: the keyboard is in \"$1\""
}

# click_in X Y BOX...: clicks the middle of a box given in a window's client pixels.
click_in() {
    click $(($1 + $3 + $5 / 2)) $(($2 + $4 + $6 / 2))
}

shot() {
    wl grim "$E2E_SHOTS/$1.png" || e2e_fail "grim takes a screenshot" "grim failed"
}

# The transient parents the game gave its windows, "child<-parent" a line, from the protocol log.
transient_parents() {
    awk '
        match($0, /xdg_toplevel@[0-9]+\.set_parent\(xdg_toplevel@[0-9]+\)/) {
            split(substr($0, RSTART, RLENGTH), p, /[@.()]/); parent[p[2]] = p[5]
        }
        match($0, /xdg_toplevel@[0-9]+\.set_title\(".*"\)/) {
            s = substr($0, RSTART, RLENGTH); id = s; sub(/^xdg_toplevel@/, "", id); sub(/\..*/, "", id)
            t = s; sub(/^[^"]*"/, "", t); sub(/"\)$/, "", t); title[id] = t
            if (id in parent) { print t "<-" title[parent[id]]; delete parent[id] }
        }' "$E2E_TMP/protocol.log"
}

# start_game UNSET VARIABLE=VALUE...: the game without the variable UNSET, with the others; as
# the compositor's user when AS_SWAY_USER is 1 (XWayland lets only that user connect).
start_game() {
    local unset=$1 runtime=$E2E_TMP/runtime
    shift
    local as=()
    if [[ ${AS_SWAY_USER:-0} == 1 ]]; then
        as=(runuser -u "$SWAY_USER" --)
        runtime=$SWAY_DIR
        chown -R "$SWAY_USER" "$E2E_GAME_DIR" "$E2E_TMP/config" "$E2E_TMP/cache" "$E2E_TMP/data"
    fi
    (cd "$E2E_GAME_DIR" && exec "${as[@]}" env -u "$unset" -u QT_QPA_PLATFORMTHEME -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS \
        XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$WAYLAND_SOCKET_PATH" SDL_AUDIODRIVER=dummy \
        XDG_CONFIG_HOME="$E2E_TMP/config" XDG_CACHE_HOME="$E2E_TMP/cache" XDG_DATA_HOME="$E2E_TMP/data" \
        HOME="$E2E_TMP" "$@" ./quellmar) \
        > >(tee "$E2E_TMP/protocol.log" | grep -av '^\[ *[0-9.]*\]' >"$E2E_TMP/game.log") 2>&1 &
    E2E_GAME_PID=$!
}

stop_game() {
    kill "$E2E_GAME_PID" 2>/dev/null
    wait "$E2E_GAME_PID" 2>/dev/null
    E2E_GAME_PID=""
    e2e_wait 5 no_window "Quellmar 2.0" || e2e_fail "the game's windows go with it" "$TREE"
}

e2e_install_game
e2e_kat_index "zwierzeta.kat=Zwierzęta"
e2e_word_file zwierzeta.kat OSA PIES

# ---------------------------------------------------------------------------------------------
e2e_step "(a) beside XWayland, with no platform chosen, the game is an X11 client"
AS_SWAY_USER=1 start_game QT_QPA_PLATFORM DISPLAY="$X_DISPLAY"
wait_window "Quellmar 2.0"
[[ $WIN_SHELL == xwayland ]] || e2e_fail "the main window's shell is xwayland" "$WIN_SHELL"
click_in "$WIN_X" "$WIN_Y" "${KATEGORIE_BUTTON[@]}"
wait_window "Edytor kategorii"
[[ $WIN_SHELL == xwayland ]] || e2e_fail "the editor's shell is xwayland" "$WIN_SHELL"
shot xwayland-editor
e2e_ok "main window and editor are xwayland clients"
stop_game

# ---------------------------------------------------------------------------------------------
e2e_step "(b) forced native: the editor is a transient child of the main window"
start_game DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client
wait_window "Quellmar 2.0"
[[ $WIN_SHELL == xdg_shell ]] || e2e_fail "the main window's shell is xdg_shell" "$WIN_SHELL"
MAIN_X=$WIN_X MAIN_Y=$WIN_Y
click_in "$MAIN_X" "$MAIN_Y" "${KATEGORIE_BUTTON[@]}"
wait_window "Edytor kategorii"
EDITOR_X=$WIN_X EDITOR_Y=$WIN_Y
transient_parents | grep -qx "Edytor kategorii<-Quellmar 2.0" ||
    e2e_fail "the editor's parent is the main window" "$(transient_parents | tr '\n' ' ')"
expect_focus "Edytor kategorii" "the editor opened"
e2e_ok "xdg_toplevel.set_parent: Edytor kategorii <- Quellmar 2.0"

e2e_step "a click on the waiting main window leaves the keyboard in the editor"
# The main window's left margin lies outside the editor.
click $((MAIN_X + 20)) $((MAIN_Y + 250))
expect_focus "Edytor kategorii" "after a click on the main window"
shot native-after-main-click

e2e_step "the delete-word question is a transient child of the editor"
click $((EDITOR_X + 150)) $((EDITOR_Y - 10))
click_in "$EDITOR_X" "$EDITOR_Y" "${FIRST_WORD_ROW[@]}"
click_in "$EDITOR_X" "$EDITOR_Y" "${DELETE_WORD[@]}"
wait_window "UWAGA !!!"
KAT_BEFORE=$(cat "$E2E_GAME_DIR"/Kat/* | md5sum)
transient_parents | grep -qx "UWAGA !!!<-Edytor kategorii" ||
    e2e_fail "the question's parent is the editor" "$(transient_parents | tr '\n' ' ')"
expect_focus "UWAGA !!!" "the question opened"
shot native-question

e2e_step "a click on the editor leaves the keyboard in the question, and Esc closes it"
click $((EDITOR_X + 20)) $((EDITOR_Y + 400))
expect_focus "UWAGA !!!" "after a click on the editor"
click $((MAIN_X + 20)) $((MAIN_Y + 250))
expect_focus "UWAGA !!!" "after a click on the main window"
shot native-question-after-clicks
# The virtual keyboard joins the seat first; the game needs a moment to take it.
wl wtype -s 1500 -k Escape || e2e_fail "wtype presses Esc" "wtype failed"
e2e_wait 5 no_window "UWAGA !!!" || e2e_fail "the question closes with Esc" "still there"
expect_focus "Edytor kategorii" "the question closed"
sleep 0.5
[[ $(cat "$E2E_GAME_DIR"/Kat/* | md5sum) == "$KAT_BEFORE" ]] || e2e_fail "Esc answers Cancel: no word file changes" \
    "$(ls -l "$E2E_GAME_DIR/Kat")"
e2e_ok "Esc answered the question with Cancel: the word files are as they were"
stop_game

e2e_pass
