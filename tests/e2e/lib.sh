# shellcheck shell=bash
# Shared helpers for the end-to-end tests: a private X display with a window manager, the real
# game started from a temporary folder, window lookup, clicks and pixel checks on screenshots.
# Sourced by tests/e2e/test_*.sh, whose first argument is the built quellmar executable.
#
# E2E_KEEP=1 keeps the screenshots of a passing run too; a failing run always keeps them.
# E2E_SCREEN sets the screen's size (1024x768 by default), E2E_SCALE the game's display scale.

set -u -o pipefail

# A variant that runs another script under its own name sets E2E_NAME first.
E2E_NAME=${E2E_NAME:-$(basename "${BASH_SOURCE[1]:-e2e}" .sh)}
E2E_EXE=""
E2E_TMP=""
E2E_SHOTS=""
E2E_GAME_DIR=""
E2E_XVFB_PID=""
E2E_WM_PID=""
E2E_GAME_PID=""
E2E_STEP="setting up"
E2E_PASSED=0
E2E_SHOT_NO=0
E2E_SHOT=""
E2E_WIN=""
E2E_N=0
E2E_BOX=()
# Client area of the last window measured by e2e_geometry.
E2E_X=0
E2E_Y=0
E2E_W=0
E2E_H=0

# Keyboard order of the 32 letter buttons: row by row, 8 to a row.
# shellcheck disable=SC2034  # for the test scripts
E2E_LETTERS=(A Ą B C Ć D E Ę F G H I J K L Ł M N Ń O Ó P R S Ś T U W Y Z Ź Ż)

e2e_log() {
    printf '[%s %s] %s\n' "$E2E_NAME" "$(date +%H:%M:%S)" "$*"
}

e2e_step() {
    E2E_STEP=$*
    e2e_log "STEP: $*"
}

e2e_ok() {
    e2e_log "  ok: $*"
}

# e2e_fail EXPECTED SEEN: reports the step that failed, keeps a screenshot and ends the test.
e2e_fail() {
    {
        printf '[%s] FAIL in step: %s\n' "$E2E_NAME" "$E2E_STEP"
        printf '  expected: %s\n' "$1"
        printf '  seen:     %s\n' "${2:-}"
    } >&2
    if [[ -n $E2E_TMP && -s $E2E_TMP/latest.png ]]; then
        cp "$E2E_TMP/latest.png" "$E2E_SHOTS/failure-last-window.png"
    fi
    if [[ -n ${DISPLAY:-} && -n $E2E_XVFB_PID ]] && kill -0 "$E2E_XVFB_PID" 2>/dev/null; then
        e2e_shot_root "failure-screen" || true
    fi
    exit 1
}

# Runs an X client with a time limit, so a stuck server can never hang the test.
e2e_x() {
    timeout 15 "$@"
}

# e2e_stop PID: ends a process the test started, asking first and forcing it after 3 s.
e2e_stop() {
    local pid=$1
    [[ -n $pid ]] || return 0
    if kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null
        local i
        for ((i = 0; i < 30; i++)); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -9 "$pid" 2>/dev/null
    fi
    wait "$pid" 2>/dev/null
    return 0
}

e2e_cleanup() {
    local rc=$?
    set +e
    local pid
    for pid in "$E2E_GAME_PID" "$E2E_WM_PID" "$E2E_XVFB_PID"; do
        e2e_stop "$pid"
    done
    if [[ -n $E2E_TMP && -d $E2E_TMP ]]; then
        if [[ $E2E_PASSED == 1 && ${E2E_KEEP:-0} != 1 ]]; then
            rm -rf "$E2E_TMP"
        else
            if [[ $E2E_PASSED != 1 && -s $E2E_TMP/game.log ]]; then
                printf '[%s] game output:\n' "$E2E_NAME" >&2
                sed 's/^/    /' "$E2E_TMP/game.log" >&2
            fi
            # Only the screenshots and logs stay; the game copy and its X session go.
            rm -rf "$E2E_GAME_DIR" "$E2E_TMP/config" "$E2E_TMP/cache" "$E2E_TMP/runtime" "$E2E_TMP/Xauthority" \
                "$E2E_TMP/latest.png" "$E2E_TMP/display-number" "$E2E_TMP/import.log"
            printf '[%s] screenshots and logs kept in %s\n' "$E2E_NAME" "$E2E_TMP" >&2
        fi
    fi
    if [[ $rc == 0 && $E2E_PASSED != 1 ]]; then
        rc=1
    fi
    exit "$rc"
}

e2e_pass() {
    E2E_PASSED=1
    e2e_log "PASS"
    exit 0
}

# e2e_wait SECONDS COMMAND...: polls COMMAND every 0.1 s until it succeeds; fails after SECONDS.
e2e_wait() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    while true; do
        if "$@"; then
            return 0
        fi
        if ((SECONDS >= deadline)); then
            return 1
        fi
        sleep 0.1
    done
}

# Makes the temporary folder, starts Xvfb on a free display and openbox on it.
e2e_setup() {
    E2E_EXE=${1:-}
    if [[ -z $E2E_EXE || ! -x $E2E_EXE ]]; then
        echo "usage: bash $0 <path-of-built-quellmar> (got '${E2E_EXE}')" >&2
        exit 2
    fi
    local tool
    for tool in Xvfb openbox xdotool xwininfo xprop xauth mcookie import convert iconv; do
        if ! command -v "$tool" >/dev/null; then
            echo "[$E2E_NAME] missing tool: $tool" >&2
            exit 2
        fi
    done

    E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/quellmar-e2e-${E2E_NAME#test_}.XXXXXX") || exit 2
    trap e2e_cleanup EXIT
    trap 'exit 130' INT TERM HUP
    E2E_SHOTS=$E2E_TMP/shots
    E2E_GAME_DIR=$E2E_TMP/game
    mkdir -p "$E2E_SHOTS" "$E2E_GAME_DIR" "$E2E_TMP/config" "$E2E_TMP/cache"
    mkdir -m 700 "$E2E_TMP/runtime"
    e2e_log "temporary folder: $E2E_TMP"

    export XDG_CONFIG_HOME=$E2E_TMP/config
    export XDG_DATA_HOME=$E2E_TMP/data
    export XDG_CACHE_HOME=$E2E_TMP/cache
    export XDG_RUNTIME_DIR=$E2E_TMP/runtime
    export XAUTHORITY=$E2E_TMP/Xauthority
    unset WAYLAND_DISPLAY

    # The server accepts every cookie in its file whatever display it is listed under, so the
    # cookie can be written before -displayfd tells which display number is free.
    local cookie
    cookie=$(mcookie)
    (umask 077 && : >"$XAUTHORITY")
    xauth -q -f "$XAUTHORITY" add ":0" MIT-MAGIC-COOKIE-1 "$cookie" || e2e_fail "xauth writes a cookie" "xauth failed"
    Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN:-1024x768}x24" -nolisten tcp -noreset -auth "$XAUTHORITY" \
        3>"$E2E_TMP/display-number" >"$E2E_TMP/xvfb.log" 2>&1 &
    E2E_XVFB_PID=$!
    local number=""
    e2e_wait 15 e2e_display_ready || e2e_fail "Xvfb reports its display number within 15 s" \
        "$(cat "$E2E_TMP/xvfb.log" 2>/dev/null)"
    number=$(head -n1 "$E2E_TMP/display-number")
    xauth -q -f "$XAUTHORITY" add ":$number" MIT-MAGIC-COOKIE-1 "$cookie"
    export DISPLAY=":$number"
    e2e_x xwininfo -root >/dev/null 2>&1 || e2e_fail "a client can connect to $DISPLAY" "connection refused"
    e2e_log "Xvfb on $DISPLAY (pid $E2E_XVFB_PID)"

    openbox --sm-disable >"$E2E_TMP/openbox.log" 2>&1 &
    E2E_WM_PID=$!
    e2e_wait 15 e2e_wm_ready || e2e_fail "openbox manages the screen within 15 s" \
        "$(cat "$E2E_TMP/openbox.log" 2>/dev/null)"
    e2e_log "openbox running (pid $E2E_WM_PID)"
}

e2e_display_ready() {
    kill -0 "$E2E_XVFB_PID" 2>/dev/null || e2e_fail "Xvfb keeps running" "Xvfb exited: $(cat "$E2E_TMP/xvfb.log")"
    [[ -s $E2E_TMP/display-number ]] && [[ $(head -n1 "$E2E_TMP/display-number") =~ ^[0-9]+$ ]]
}

e2e_wm_ready() {
    kill -0 "$E2E_WM_PID" 2>/dev/null || e2e_fail "openbox keeps running" "openbox exited: $(cat "$E2E_TMP/openbox.log")"
    e2e_x xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# Copies the game into the temporary folder; Kat/ is laid out by the test before e2e_start_game.
e2e_install_game() {
    cp "$E2E_EXE" "$E2E_GAME_DIR/quellmar" || e2e_fail "the executable copies" "cp failed"
    mkdir -p "$E2E_GAME_DIR/Kat"
}

# Copies the shipped sounds into the game's Data/.
e2e_install_sounds() {
    mkdir -p "$E2E_GAME_DIR/Data" &&
        cp "$(dirname "${BASH_SOURCE[0]}")"/../../data/Data/* "$E2E_GAME_DIR/Data/" ||
        e2e_fail "the shipped sounds copy" "cp failed"
}

# e2e_letter_box LETTER: sets E2E_BOX to the letter button's left, top, width and height in the
# main window's client area.
e2e_letter_box() {
    local i
    for i in "${!E2E_LETTERS[@]}"; do
        if [[ ${E2E_LETTERS[i]} == "$1" ]]; then
            E2E_BOX=($((44 + 48 * (i % 8))) $((152 + 40 * (i / 8))) 40 33)
            return 0
        fi
    done
    e2e_fail "a keyboard button for $1" "no such letter"
}

# e2e_click_letters WINDOW LETTER...: clicks the letter buttons one after the other.
e2e_click_letters() {
    local window=$1
    shift
    local letter
    for letter in "$@"; do
        e2e_letter_box "$letter"
        e2e_click_box "$window" "${E2E_BOX[@]}"
        sleep 0.2
    done
    e2e_park_pointer
}

# e2e_loudest FILE: sets E2E_N to the largest sample (signed 16-bit) of raw audio, 0 for no file.
e2e_loudest() {
    if [[ ! -s $1 ]]; then
        E2E_N=0
        return
    fi
    E2E_N=$(od -An -v -td2 -w2 "$1" | awk '{ v = $1 < 0 ? -$1 : $1; if (v > m) m = v } END { print m + 0 }')
}

# e2e_word_file NAME WORD...: a word file in Windows-1250, one word a line, CR LF.
e2e_word_file() {
    local name=$1
    shift
    printf '%s\r\n' "$@" | iconv -f UTF-8 -t WINDOWS-1250 >"$E2E_GAME_DIR/Kat/$name" ||
        e2e_fail "word file $name is written" "iconv failed"
}

# e2e_word_file_utf8 NAME WORD...: a word file as gedit, Kate or nano save it: UTF-8 without a
# byte-order mark, one word a line, LF.
e2e_word_file_utf8() {
    local name=$1
    shift
    printf '%s\n' "$@" >"$E2E_GAME_DIR/Kat/$name" || e2e_fail "word file $name is written" "printf failed"
}

# e2e_kat NAME: the path of Kat/NAME in the game's folder.
e2e_kat() {
    printf '%s/Kat/%s' "$E2E_GAME_DIR" "$1"
}

# e2e_file_is NAME TEXT: Kat/NAME holds exactly TEXT (backslash escapes allowed); SEEN is its bytes.
e2e_file_is() {
    local expected
    expected=$(printf '%b' "$2" | od -An -tx1 | tr -d ' \n')
    SEEN=$(od -An -tx1 "$(e2e_kat "$1")" 2>/dev/null | tr -d ' \n')
    [[ $SEEN == "$expected" ]]
}

# e2e_expect_file NAME TEXT WHAT: waits up to 5 s for Kat/NAME to hold TEXT.
e2e_expect_file() {
    if ! e2e_wait 5 e2e_file_is "$1" "$2"; then
        e2e_fail "$3: Kat/$1 holds $(printf '%q' "$2")" "bytes $SEEN"
    fi
    e2e_ok "$3: Kat/$1 as expected"
}

# e2e_kat_index LINE...: Kat/kat.ini with the section header and the given "file.kat=Name" lines.
e2e_kat_index() {
    printf '%s\r\n' "[KATEGORIE]" "$@" | iconv -f UTF-8 -t WINDOWS-1250 >"$E2E_GAME_DIR/Kat/kat.ini" ||
        e2e_fail "kat.ini is written" "iconv failed"
}

# e2e_kat_index_utf8 LINE...: the same index as Notepad's "UTF-8 with BOM" saves it.
e2e_kat_index_utf8() {
    printf '\xEF\xBB\xBF%s\r\n' "[KATEGORIE]" | cat - <(printf '%s\r\n' "$@") >"$E2E_GAME_DIR/Kat/kat.ini" ||
        e2e_fail "kat.ini is written" "printf failed"
}

# e2e_start_game [FILE_SIZE_LIMIT]: the limit (ulimit -f, in blocks) applies to the game only.
e2e_start_game() {
    (
        if [[ -n ${1:-} ]]; then
            ulimit -f "$1" || exit 2
        fi
        # E2E_SCALE plays the game at that display scale; without it, at 1.
        hidpi=0
        [[ -n ${E2E_SCALE:-} ]] && hidpi=1
        cd "$E2E_GAME_DIR" &&
            exec env -u QT_QPA_PLATFORMTHEME -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS \
                ${E2E_SCALE:+QT_SCALE_FACTOR=$E2E_SCALE} QT_QPA_PLATFORM=xcb \
                QT_ENABLE_HIGHDPI_SCALING="$hidpi" SDL_AUDIODRIVER="${E2E_AUDIO:-dummy}" \
                SDL_DISKAUDIOFILE="$E2E_TMP/audio.raw" XDG_CONFIG_HOME="$E2E_TMP/config" ./quellmar
    ) >"$E2E_TMP/game.log" 2>&1 &
    E2E_GAME_PID=$!
    e2e_log "game started (pid $E2E_GAME_PID)"
}

e2e_game_running() {
    kill -0 "$E2E_GAME_PID" 2>/dev/null
}

e2e_game_gone() {
    ! e2e_game_running
}

# e2e_expect_exit WHAT [WINDOW]: the game ends within 5 s of WHAT, with exit status 0.
e2e_expect_exit() {
    if ! e2e_wait 5 e2e_game_gone; then
        [ -n "${2:-}" ] && e2e_snap "$2"
        e2e_fail "the process exits within 5 s of $1" "still running"
    fi
    local status=0
    wait "$E2E_GAME_PID" || status=$?
    E2E_GAME_PID=""
    if ((status != 0)); then
        e2e_fail "exit status 0" "exit status $status"
    fi
    e2e_ok "exited with status 0"
}

# e2e_windows PATTERN: ids of the visible windows whose title matches PATTERN, one a line.
e2e_windows() {
    e2e_x xdotool search --onlyvisible --name "$1" 2>/dev/null
}

# e2e_window_count PATTERN
e2e_window_count() {
    local ids
    ids=$(e2e_windows "$1")
    if [[ -z $ids ]]; then
        echo 0
    else
        wc -l <<<"$ids"
    fi
}

e2e_has_window() {
    [[ $(e2e_window_count "$1") -ge 1 ]]
}

e2e_no_window() {
    [[ $(e2e_window_count "$1") -eq 0 ]]
}

# e2e_wait_window SECONDS PATTERN TITLE: waits for exactly one visible window; E2E_WIN is its id.
e2e_wait_window() {
    local seconds=$1 pattern=$2 title=$3
    E2E_WIN=""
    if ! e2e_wait "$seconds" e2e_has_window "$pattern"; then
        e2e_game_running || e2e_fail "window \"$title\" appears" "the game exited"
        e2e_fail "window \"$title\" visible within $seconds s" "no visible window titled \"$title\""
    fi
    local ids count
    ids=$(e2e_windows "$pattern")
    count=$(wc -l <<<"$ids")
    if [[ $count != 1 ]]; then
        e2e_fail "exactly one visible window titled \"$title\"" \
            "$count of them (an error report carries the game's title too)"
    fi
    E2E_WIN=$ids
}

# e2e_wait_main: waits for the main window and its first paint (its left margin in the
# background colour, where an unpainted window shows black); E2E_WIN is its id.
e2e_wait_main() {
    e2e_wait_window 20 '^Quellmar 2\.0$' "Quellmar 2.0"
    if ! e2e_wait 10 e2e_main_painted "$E2E_WIN"; then
        e2e_fail "the main window paints its background within 10 s" \
            "$E2E_N pixels of its left margin are not the background colour"
    fi
    # Once framed, the window is centred again by its frame: let it settle before shots.
    e2e_wait 5 e2e_main_settled "$E2E_WIN" || true
}

# e2e_main_settled ID: the window stands where it stood a moment ago.
e2e_main_settled() {
    e2e_geometry "$1"
    local before="$E2E_X $E2E_Y"
    sleep 0.3
    e2e_geometry "$1"
    [[ $before == "$E2E_X $E2E_Y" ]]
}

e2e_main_painted() {
    e2e_snap "$1"
    # While the window manager is still placing the window, its geometry can be off the screen
    # for a moment: such a shot only means "not yet".
    local n
    n=$(e2e_pixels "$E2E_SHOT" 0 0 8 "$E2E_H" 2>/dev/null |
        awk -v total="$((8 * E2E_H))" '{ if (!($1 == 240 && $2 == 240 && $3 == 240)) n++ }
            END { if (NR != total) exit 4; print n + 0 }') || return 1
    E2E_N=$n
    ((E2E_N == 0))
}

# e2e_geometry ID: sets E2E_X E2E_Y E2E_W E2E_H to the window's client area on the screen.
e2e_geometry() {
    local info
    info=$(e2e_x xwininfo -id "$1" 2>&1) || e2e_fail "xwininfo describes window $1" "$info"
    E2E_X=$(awk -F: '/Absolute upper-left X/ {print $2+0}' <<<"$info")
    E2E_Y=$(awk -F: '/Absolute upper-left Y/ {print $2+0}' <<<"$info")
    E2E_W=$(awk -F: '/^ *Width:/ {print $2+0}' <<<"$info")
    E2E_H=$(awk -F: '/^ *Height:/ {print $2+0}' <<<"$info")
}

# e2e_click ID X Y: a left click at client coordinates of window ID.
e2e_click() {
    e2e_geometry "$1"
    local ax=$((E2E_X + $2)) ay=$((E2E_Y + $3))
    e2e_x xdotool mousemove --sync "$ax" "$ay" click 1 ||
        e2e_fail "xdotool clicks at ($ax, $ay)" "xdotool failed"
}

# e2e_click_box ID LEFT TOP WIDTH HEIGHT: a click in the middle of a box of the client area.
e2e_click_box() {
    e2e_click "$1" $(($2 + $4 / 2)) $(($3 + $5 / 2))
}

# Moves the pointer off every window, so no button is drawn hovered in a screenshot.
e2e_park_pointer() {
    e2e_x xdotool mousemove --sync 1 1 >/dev/null 2>&1 || true
}

# e2e_snap ID: a screenshot of window ID's client area into E2E_SHOT (overwritten by the next
# one). The screen is grabbed, not the window, so whatever lies on top shows as the player sees it.
e2e_snap() {
    e2e_geometry "$1"
    E2E_SHOT=$E2E_TMP/latest.png
    e2e_x import -display "$DISPLAY" -window root -crop "${E2E_W}x${E2E_H}+${E2E_X}+${E2E_Y}" +repage \
        "$E2E_SHOT" 2>"$E2E_TMP/import.log" ||
        e2e_fail "a screenshot can be taken" "$(cat "$E2E_TMP/import.log")"
}

# e2e_keep LABEL: keeps the last screenshot under a numbered name in the shots folder.
e2e_keep() {
    E2E_SHOT_NO=$((E2E_SHOT_NO + 1))
    local kept
    kept=$(printf '%s/%02d-%s.png' "$E2E_SHOTS" "$E2E_SHOT_NO" "$1")
    cp "$E2E_SHOT" "$kept"
    E2E_SHOT=$kept
}

# e2e_shot LABEL ID: a screenshot of window ID kept under LABEL.
e2e_shot() {
    e2e_snap "$2"
    e2e_keep "$1"
}

e2e_shot_root() {
    E2E_SHOT_NO=$((E2E_SHOT_NO + 1))
    E2E_SHOT=$(printf '%s/%02d-%s.png' "$E2E_SHOTS" "$E2E_SHOT_NO" "$1")
    e2e_x import -display "$DISPLAY" -window root "$E2E_SHOT" 2>/dev/null
}

# e2e_count CLASS IMAGE X Y W H: sets E2E_N to how many pixels of the box belong to CLASS:
#   dark   near-black (every channel at most 80): drawn text
#   nonbg  anything else than the background colour #F0F0F0
#   navy   clearly blue (blue at least 96, red and green at most 64)
e2e_count() {
    local class=$1 image=$2 x=$3 y=$4 w=$5 h=$6
    E2E_N=$(e2e_pixels "$image" "$x" "$y" "$w" "$h" |
        awk -v class="$class" -v total="$((w * h))" '
            {
                r = $1; g = $2; b = $3
                if (class == "dark") hit = (r <= 80 && g <= 80 && b <= 80)
                else if (class == "nonbg") hit = !(r == 240 && g == 240 && b == 240)
                else if (class == "navy") hit = (b >= 96 && r <= 64 && g <= 64)
                else exit 3
                n += hit
            }
            END { if (NR != total) exit 4; print n + 0 }') ||
        e2e_fail "pixels of $image at ${w}x${h}+${x}+${y} can be read" "convert or awk failed"
}

# e2e_pixels IMAGE X Y W H: the box's pixels row by row, one "r g b" line each (0..255).
e2e_pixels() {
    convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -alpha off -depth 8 rgb:- | od -An -v -tu1 -w3
}

# e2e_shown_slots ID: sets SHOWN to how many slots the letter strip of main window ID shows (a
# shown slot has a white top rim).
e2e_shown_slots() {
    e2e_snap "$1"
    local left=27 top=328 pitch=39 slots=17
    SHOWN=$(e2e_pixels "$E2E_SHOT" "$left" "$top" $((pitch * slots + 2)) 1 |
        awk -v pitch="$pitch" -v slots="$slots" '
            {
                x = NR - 1; k = int(x / pitch) + 1; dx = x - (k - 1) * pitch
                if (k > slots || dx < 2 || dx > 36) next
                rim[k]++; if ($1 == 255 && $2 == 255 && $3 == 255) white[k]++
            }
            END { n = 0; for (k = 1; k <= slots; k++) if (rim[k] > 0 && white[k] == rim[k]) n++; print n }')
}

# e2e_rows_with_text ID N: the category editor (window ID) shows text in the first N rows of its
# word list and none in the row after them; ROWS lists the near-black pixels of each row.
e2e_rows_with_text() {
    e2e_snap "$1"
    local i n left=8 top=24 row=13
    ROWS=""
    for ((i = 0; i <= $2; i++)); do
        e2e_count dark "$E2E_SHOT" $((left + 2)) $((top + row * i + 1)) 200 11
        ROWS+="$E2E_N "
    done
    for ((i = 0; i < $2; i++)); do
        n=$(cut -d' ' -f$((i + 1)) <<<"$ROWS")
        ((n >= 10)) || return 1
    done
    n=$(cut -d' ' -f$(($2 + 1)) <<<"$ROWS")
    ((n == 0))
}

# e2e_expect_rows ID N WHAT: waits up to 5 s for e2e_rows_with_text ID N.
e2e_expect_rows() {
    e2e_park_pointer
    if ! e2e_wait 5 e2e_rows_with_text "$1" "$2"; then
        e2e_fail "$3: the word list shows $2 rows of text" "dark pixels per row: $ROWS"
    fi
}
