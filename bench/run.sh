#!/usr/bin/env bash
# Runs the built benchmarks and prints a report; builds nothing.
# Usage: bash bench/run.sh <build-dir>
# BENCH_RUNS sets the number of start-ups of each program (15 by default);
# QUELLMAR_BENCH_DICT names another UTF-8 word list for the huge category; BENCH_ONLY=startup
# measures the start-up alone, BENCH_ONLY=sound the sound alone (BENCH_IDLE_SECONDS sets its idle
# windows, 10 s by default).
set -euo pipefail

build=${1:?usage: bash bench/run.sh <build-dir>}
runs=${BENCH_RUNS:-15}
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin=$(cd "$build" && pwd)/bench

for program in bench_startup_game bench_startup_bare bench_newgame bench_editor bench_large_files bench_import \
  bench_sound bench_sound_floor bench_word_list_access; do
  if [ ! -x "$bin/$program" ]; then
    echo "run.sh: $bin/$program is missing; build first (make build)" >&2
    exit 1
  fi
done
for tool in Xvfb openbox xprop; do
  command -v "$tool" >/dev/null || { echo "run.sh: $tool is missing (make deps)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/quellmar-bench.XXXXXX")
xvfb_pid=""
wm_pid=""
pulse_pid=""
cleanup() {
  [ -n "$pulse_pid" ] && kill "$pulse_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
export SDL_AUDIODRIVER=dummy
# Other work on the machine stretches every real time below; the load average tells how much.
load_start=$(cut -d' ' -f1-3 /proc/loadavg)

# median and min of the numbers on stdin, one a line
stats() {
  sort -g | awk '{ v[NR] = $1 }
    END { if (NR == 0) { print "nan nan"; exit }
          m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
          print m, v[1] }'
}
field() { # field NAME < lines of NAME=value pairs
  sed -n "s/.*\<$1=\([0-9.]*\).*/\1/p"
}

# --- Sound: click to sound and the idle game ---------------------------------------------------
# A private PulseAudio server with a null sink, whose monitor shows when a sound reaches it.
sound_bench() {
  echo
  echo "== Sound: a win's click to its first sample in a null sink, and the idle game"
  for tool in pulseaudio parec paplay pactl; do
    if ! command -v "$tool" >/dev/null; then
      echo "no sound server ($tool is missing; make deps installs it): skipped"
      return 0
    fi
  done
  local pulse=$work/pulse
  mkdir -p "$pulse/home" "$pulse/program/Kat" "$pulse/config" "$pulse/data"
  mkdir -m 700 "$pulse/runtime"
  HOME=$pulse/home XDG_RUNTIME_DIR=$pulse/runtime pulseaudio -n --daemonize=no --exit-idle-time=-1 \
    --use-pid-file=no -L "module-native-protocol-unix socket=$pulse/socket auth-anonymous=1" \
    -L "module-null-sink sink_name=bench rate=48000" >"$pulse/server.log" 2>&1 &
  pulse_pid=$!
  local up=""
  for _ in $(seq 50); do
    if PULSE_SERVER=unix:$pulse/socket pactl info >/dev/null 2>&1; then
      up=1
      break
    fi
    sleep 0.1
  done
  if [ -z "$up" ]; then
    echo "no sound server (a private PulseAudio server did not start): skipped"
    sed 's/^/  /' "$pulse/server.log" | head -5
    return 0
  fi
  cp -r "$repo/data/Data" "$pulse/program/"
  printf 'OK\r\n' >"$pulse/program/Kat/uzytkownik.kat"
  printf '[KATEGORIE]\r\nuzytkownik.kat=Kategoria\r\n' >"$pulse/program/Kat/kat.ini"
  HOME=$pulse/home XDG_RUNTIME_DIR=$pulse/runtime PULSE_SERVER=unix:$pulse/socket SDL_AUDIODRIVER=pulseaudio \
    XDG_CONFIG_HOME=$pulse/config XDG_DATA_HOME=$pulse/data QT_QPA_PLATFORM=offscreen \
    "$bin/bench_sound" "$pulse/program" "$bin/bench_sound_floor" 2>"$pulse/bench.log" || true
  kill "$pulse_pid" 2>/dev/null || true
  wait "$pulse_pid" 2>/dev/null || true
  pulse_pid=""
}
if [ "${BENCH_ONLY:-}" = sound ]; then
  sound_bench
  exit 0
fi

# --- 1. Start-up ---------------------------------------------------------------------------
# One X server with a window manager for every start-up, as xvfb-run -a would give.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "run.sh: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
DISPLAY=:$(head -n1 "$work/display")
export DISPLAY
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done

# The game's program folder: the shipped categories and sounds, in a copy it may write to.
mkdir "$work/program"
cp -r "$repo/data/Kat" "$repo/data/Data" "$work/program/"

# Two players' settings: one with the music switched off, one with the shipped MIDI tune on.
settings() { # settings FOLDER PLAYSOUND2
  mkdir -p "$1/Brenvale"
  printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Brenvale\\Quellmar]\r\n"PlaySound2"=dword:%08x\r\n"SoundDir"="%s"\r\n\r\n' \
    "$2" "$work/program/Data/SoundMid.mid" >"$1/Brenvale/Quellmar.reg"
}
settings "$work/quiet" 0
settings "$work/music" 1

probe() { # probe game|music|bare -> one line of figures
  case $1 in
    game) XDG_CONFIG_HOME=$work/quiet QT_QPA_PLATFORM=xcb "$bin/bench_startup_game" "$work/program" ;;
    music) XDG_CONFIG_HOME=$work/music QT_QPA_PLATFORM=xcb "$bin/bench_startup_game" "$work/program" ;;
    *) QT_QPA_PLATFORM=xcb "$bin/bench_startup_bare" ;;
  esac
}

echo "== Start-up to the first paint: $runs runs of each, alternating, display $DISPLAY with openbox"
probe game >/dev/null # first runs only warm the file cache
probe music >/dev/null
probe bare >/dev/null
: >"$work/game.txt"
: >"$work/music.txt"
: >"$work/bare.txt"
for i in $(seq "$runs"); do
  case $((i % 3)) in
    0) order="game music bare" ;;
    1) order="bare game music" ;;
    *) order="music bare game" ;;
  esac
  for kind in $order; do
    line=$(probe "$kind")
    echo "$line" >>"$work/$kind.txt"
    printf '  run %2d %-4s %s\n' "$i" "$kind" "$line"
  done
done

read -r game_paint game_paint_min < <(field first_paint_ms <"$work/game.txt" | stats)
read -r music_paint music_paint_min < <(field first_paint_ms <"$work/music.txt" | stats)
read -r music_rss music_rss_min < <(field max_rss_kb <"$work/music.txt" | stats)
read -r bare_paint bare_paint_min < <(field first_paint_ms <"$work/bare.txt" | stats)
read -r game_frame game_frame_min < <(field frame_ms <"$work/game.txt" | stats)
read -r bare_frame bare_frame_min < <(field frame_ms <"$work/bare.txt" | stats)
read -r game_rss game_rss_min < <(field max_rss_kb <"$work/game.txt" | stats)
read -r bare_rss bare_rss_min < <(field max_rss_kb <"$work/bare.txt" | stats)

kill "$wm_pid" 2>/dev/null || true
kill "$xvfb_pid" 2>/dev/null || true
wait "$wm_pid" "$xvfb_pid" 2>/dev/null || true
wm_pid=""
xvfb_pid=""
unset DISPLAY

if [ "${BENCH_ONLY:-}" = startup ]; then
  printf 'start-up to first paint, median (min): music off %s (%s) ms, music on %s (%s) ms, bare %s (%s) ms\n' \
    "$game_paint" "$game_paint_min" "$music_paint" "$music_paint_min" "$bare_paint" "$bare_paint_min"
  awk -v g="$game_paint" -v m="$music_paint" -v b="$bare_paint" \
    'BEGIN { printf "ratio to the bare window: music off %.2f, music on %.2f (goal <= 1.2)\n", g / b, m / b }'
  exit 0
fi

# --- 2. New game on a huge category, and the scan --------------------------------------------
echo
echo "== New game on a huge category, plain read, scan of 5,000 word files"
QT_QPA_PLATFORM=offscreen "$bin/bench_newgame" --benchmark_out="$work/newgame.csv" \
  --benchmark_out_format=csv

# name,iterations,real_time,... in milliseconds; per benchmark the median of the repetitions
# and the fastest of them. A benchmark that failed gives nan.
timing() { # timing NAME -> "median min"
  awk -F, -v want="$1" '
    { name = $1; gsub(/"/, "", name) }
    index(name, want "/") == 1 {
      if ($9 == "true") failed = 1
      if (name ~ /\/real_time_median$/) median = $3
      else if (name ~ /\/real_time$/ && (min == "" || $3 + 0 < min + 0)) min = $3
    }
    END { if (failed || median == "") median = "nan"; if (failed || min == "") min = "nan"; print median, min }
  ' "$work/newgame.csv"
}
read -r read_lf read_lf_min < <(timing BM_PlainRead/lf)
read -r game_lf game_lf_min < <(timing BM_NewGame/lf)
read -r read_crlf read_crlf_min < <(timing BM_PlainRead/crlf)
read -r game_crlf game_crlf_min < <(timing BM_NewGame/crlf)
read -r read_utf8 read_utf8_min < <(timing BM_PlainRead/utf8)
read -r game_utf8 game_utf8_min < <(timing BM_NewGame/utf8)
read -r scan scan_min < <(timing BM_Scan5000)

# --- Summary ---------------------------------------------------------------------------------
# A failed figure stays "n/a" through every step.
num='^[0-9]+([.][0-9]*)?([eE][-+]?[0-9]+)?$'
ratio() { awk -v a="$1" -v b="$2" -v num="$num" \
  'BEGIN { if (a !~ num || b !~ num || b + 0 == 0) print "n/a"; else printf "%.2f", a / b }'; }
row() { printf '%-44s %12s %12s   %s\n' "$@"; }
mb() { awk -v k="$1" -v num="$num" 'BEGIN { if (k !~ num) print "n/a"; else printf "%.1f MB", k / 1024 }'; }
ms() { awk -v v="$1" -v num="$num" 'BEGIN { if (v !~ num) print "n/a"; else printf "%.1f ms", v }'; }

echo
echo "== Summary ($(nproc) cores; load average $load_start at the start, $(cut -d' ' -f1-3 /proc/loadavg) at the end)"
row "" "median" "min" "goal"
row "start-up to first paint: game, music off" "$(ms "$game_paint")" "$(ms "$game_paint_min")"
row "start-up to first paint: game, music on" "$(ms "$music_paint")" "$(ms "$music_paint_min")"
row "start-up to first paint: bare window" "$(ms "$bare_paint")" "$(ms "$bare_paint_min")"
row "  ratio game/bare, music off" "$(ratio "$game_paint" "$bare_paint")" "$(ratio "$game_paint_min" "$bare_paint_min")" "<= 1.2"
row "  ratio game/bare, music on" "$(ratio "$music_paint" "$bare_paint")" "$(ratio "$music_paint_min" "$bare_paint_min")" "<= 1.2"
row "start-up to whole frame drawn: game" "$(ms "$game_frame")" "$(ms "$game_frame_min")"
row "start-up to whole frame drawn: bare window" "$(ms "$bare_frame")" "$(ms "$bare_frame_min")"
row "  ratio game/bare" "$(ratio "$game_frame" "$bare_frame")" "$(ratio "$game_frame_min" "$bare_frame_min")"
row "peak memory at first paint: game, music off" "$(mb "$game_rss")" "$(mb "$game_rss_min")"
row "peak memory at first paint: game, music on" "$(mb "$music_rss")" "$(mb "$music_rss_min")"
row "peak memory at first paint: bare window" "$(mb "$bare_rss")" "$(mb "$bare_rss_min")"
row "  ratio game/bare" "$(ratio "$game_rss" "$bare_rss")" "$(ratio "$game_rss_min" "$bare_rss_min")" "<= 1.2"
row "plain read of the dictionary (LF)" "$(ms "$read_lf")" "$(ms "$read_lf_min")"
row "new game on the dictionary (LF)" "$(ms "$game_lf")" "$(ms "$game_lf_min")"
row "  ratio new game/plain read" "$(ratio "$game_lf" "$read_lf")" "$(ratio "$game_lf_min" "$read_lf_min")" "<= 2"
row "plain read of the dictionary (CR LF)" "$(ms "$read_crlf")" "$(ms "$read_crlf_min")"
row "new game on the dictionary (CR LF)" "$(ms "$game_crlf")" "$(ms "$game_crlf_min")"
row "  ratio new game/plain read" "$(ratio "$game_crlf" "$read_crlf")" "$(ratio "$game_crlf_min" "$read_crlf_min")" "<= 2"
row "plain read of the dictionary (UTF-8, LF)" "$(ms "$read_utf8")" "$(ms "$read_utf8_min")"
row "new game on the dictionary (UTF-8, LF)" "$(ms "$game_utf8")" "$(ms "$game_utf8_min")"
row "  ratio new game/plain read" "$(ratio "$game_utf8" "$read_utf8")" "$(ratio "$game_utf8_min" "$read_utf8_min")" "<= 2"
row "scan of 5,000 word files" "$(ms "$scan")" "$(ms "$scan_min")" "< 100 ms"
echo "(the bare window draws one line of text; the game with music on opens the audio device and loads the"
echo " MIDI sound font on a worker thread, so the window does not wait for them)"

# --- 3. The category editor --------------------------------------------------------------------
# Each figure beside its yardstick, measured in the same run; it prints its own limits.
echo
echo "== The category editor on the huge category (file order and shuffled) and among 5,000 categories"
editor_status=0
QT_QPA_PLATFORM=offscreen "$bin/bench_editor" ${QUELLMAR_BENCH_DICT:+"$QUELLMAR_BENCH_DICT"} 2>"$work/editor.log" ||
  editor_status=$?

# --- 4. Files no teacher makes -----------------------------------------------------------------
echo
echo "== A word file of one 50 MB line in the word list, a 70 MB category index, a 200 MB settings file (aim: under 1 s)"
QT_QPA_PLATFORM=offscreen "$bin/bench_large_files" 2>"$work/large.log"

# --- 5. Word lists brought in -------------------------------------------------------------------
echo
echo "== 32 MB and 256 MB lists dropped on the editor (aim: peak memory within 4 x the list)"
import_status=0
QT_QPA_PLATFORM=offscreen "$bin/bench_import" ${QUELLMAR_BENCH_DICT:+"$QUELLMAR_BENCH_DICT"} 2>"$work/import.log" ||
  import_status=$?

# --- 6. Sound at the click and the idle game ---------------------------------------------------
sound_bench

# --- 7. The editor's word list read by a screen reader -------------------------------------------
echo
echo "== The word list's rows in view and one key with a reader listening, 4,000,000 words beside 30 (aim: alike)"
QT_QPA_PLATFORM=offscreen "$bin/bench_word_list_access" 2>"$work/word_list_access.log"

if grep -q ',true,' "$work/newgame.csv"; then
  echo "run.sh: some benchmarks failed (see ERROR OCCURRED above)" >&2
  exit 1
fi
if ((editor_status != 0)); then
  echo "run.sh: the category editor missed a target (see above)" >&2
  exit 1
fi
if ((import_status != 0)); then
  echo "run.sh: a list brought in missed its memory limit (see above)" >&2
  exit 1
fi
