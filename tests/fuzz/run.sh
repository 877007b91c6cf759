#!/usr/bin/env bash
# Runs every fuzz target for the given number of seconds, starting from its seed corpus, several
# targets at once.
# New inputs go to <build>/corpus/<target>, findings to <build>/findings/; the repository's
# seeds are only read. Usage: run.sh <fuzz build folder> <seconds per target>
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
seeds=$here/corpus
targets=(fuzz_word_file fuzz_kat_index fuzz_settings fuzz_settings_key fuzz_typed_names fuzz_file_name_edit fuzz_sound_loaders
  fuzz_category_scan fuzz_first_copy fuzz_word_import fuzz_player_record)

# The longest input each target is given, fit for what its files weigh (libFuzzer's own default,
# 4 KB, is below a word list or a settings file of a few KB). A word file of several KB takes
# other sorting paths than a few lines do, and a dropped list runs to tens of KB; kat.ini and the
# settings file run to a few KB even with many categories or merged keys; sound files are cut to
# their headers and first blocks. A target without an entry gets the default.
declare -A max_len=(
  [fuzz_word_file]=16384
  [fuzz_word_import]=65536
  [fuzz_kat_index]=16384
  [fuzz_settings]=16384
  [fuzz_settings_key]=16384
  [fuzz_sound_loaders]=16384
  [fuzz_typed_names]=4096
  [fuzz_file_name_edit]=4096
)
default_max_len=16384
# A category's hint file and a dropped KVTML vocabulary, which runs to tens of KB as a list does.
targets+=(fuzz_hint_file fuzz_kvtml)
max_len[fuzz_kvtml]=65536

mkdir -p "$build/findings"
export QT_QPA_PLATFORM=offscreen
export SDL_AUDIODRIVER=dummy
# Qt keeps a few allocations to the end of the process on purpose; leaks are not what is tested.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Each target runs in a process of its own, as many at once as the machine has cores
# (FUZZ_JOBS), and is reported in the list's order once all have ended.
run_target() {
  local t=$1 log=$build/findings/$1.log len asan
  mkdir -p "$build/corpus/$t"
  len=${max_len[$t]:-$default_max_len}
  asan=$ASAN_OPTIONS
  if [ "$t" = fuzz_sound_loaders ]; then
    # The sound loaders are checked for leaks too: what leaks there is ours or the mixer's.
    asan=detect_leaks=1:abort_on_error=1
  fi
  (cd "$build/findings" && ASAN_OPTIONS=$asan LSAN_OPTIONS=suppressions=$here/lsan-sound.supp \
    "$build/tests/fuzz/$t" -max_total_time="$seconds" -timeout=10 -max_len="$len" \
    -artifact_prefix="$build/findings/$t-" "$build/corpus/$t" "$seeds/$t") >"$log" 2>&1
  echo $? >"$build/findings/$t.status"
}
jobs_at_once=${FUZZ_JOBS:-$(nproc)}
for t in "${targets[@]}"; do
  while (($(jobs -rp | wc -l) >= jobs_at_once)); do
    wait -n || true
  done
  rm -f "$build/findings/$t.status"
  run_target "$t" &
done
wait
failed=()
for t in "${targets[@]}"; do
  log="$build/findings/$t.log"
  echo "== $t: $seconds s, inputs up to ${max_len[$t]:-$default_max_len} bytes"
  if [ "$(cat "$build/findings/$t.status" 2>/dev/null)" = 0 ]; then
    runs=$(grep -oE 'Done [0-9]+ runs in [0-9]+ second' "$log" | tail -1 | awk '{print $2, $5}')
    read -r n s <<<"$runs"
    echo "   $n executions in $s s, $(( n / (s > 0 ? s : 1) )) exec/s, corpus $(ls "$build/corpus/$t" | wc -l) inputs"
  else
    echo "   FAILED; log: $log"
    grep -E 'property failed|ERROR|SUMMARY|Test unit written' "$log" | head -5 || true
    failed+=("$t")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets that found a fault: ${failed[*]}"
  exit 1
fi
