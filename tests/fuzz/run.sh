#!/usr/bin/env bash
# Runs every fuzz target for the given number of seconds, starting from its seed corpus.
# New inputs go to <build>/corpus/<target>, findings to <build>/findings/; the repository's
# seeds are only read. Usage: run.sh <fuzz build folder> <seconds per target>
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=$2
seeds=$(cd "$(dirname "$0")" && pwd)/corpus
targets=(fuzz_word_file fuzz_kat_index fuzz_settings fuzz_typed_names fuzz_file_name_edit fuzz_sound_loaders
  fuzz_word_import)

mkdir -p "$build/findings"
export QT_QPA_PLATFORM=offscreen
export SDL_AUDIODRIVER=dummy
# Qt keeps a few allocations to the end of the process on purpose; leaks are not what is tested.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=()
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t"
  log="$build/findings/$t.log"
  echo "== $t: $seconds s"
  if (cd "$build/findings" && "$build/tests/fuzz/$t" -max_total_time="$seconds" -timeout=10 \
        -artifact_prefix="$build/findings/$t-" "$build/corpus/$t" "$seeds/$t") >"$log" 2>&1; then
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
