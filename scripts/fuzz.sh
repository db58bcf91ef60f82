#!/usr/bin/env bash
# Builds the libFuzzer harnesses under fuzz/ with clang, AddressSanitizer and
# UBSan in build-asan/ (the sanitizer run's build), and runs each for a bounded time from its seed corpus
# (fuzz/corpus/NAME). Fails on the first finding; the input that caused it is
# kept in build-asan/findings/NAME/.
#   scripts/fuzz.sh [SECONDS] [NAME...]    SECONDS per harness, 60 by default
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
shift || true

bash "$root/scripts/deps.sh"

jobs="${HOOKLINE_JOBS:-$(nproc)}"
if [ "$jobs" -gt 4 ] && [ -z "${HOOKLINE_JOBS:-}" ]; then jobs=4; fi

# Every parser of outside input has one.
fuzzers=(options_fuzz input_script_fuzz pref_value_fuzz dump_reader_fuzz ownership_fuzz
  panel_fuzz arena_fuzz catalogue_fuzz settings_fuzz nav_tile_fuzz)
if [ $# -gt 0 ]; then fuzzers=("$@"); fi

# The sanitizer run's build: after it, only the harnesses are left to compile.
source "$root/scripts/asan-build.sh"
configure_asan_build
build="$asan_build"
cmake --build "$build" -j"$jobs" --target "${fuzzers[@]}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0
for f in "${fuzzers[@]}"; do
  # The seeds stay as committed; what a run learns goes to a scratch corpus.
  work="$build/corpus/$f"
  findings="$build/findings/$f"
  mkdir -p "$work" "$findings"
  cp -n "$root/fuzz/corpus/$f/"* "$work/" 2>/dev/null || true
  echo "fuzz: $f for ${seconds}s"
  if ! "$build/fuzz/$f" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=4096 -print_final_stats=1 -artifact_prefix="$findings/" "$work" \
      >"$build/$f.log" 2>&1; then
    echo "fuzz: $f found a fault; see $build/$f.log and $findings/" >&2
    tail -n 30 "$build/$f.log" >&2
    status=1
  else
    grep -E "^stat::(number_of_executed_units|new_units_added)" "$build/$f.log" | tr '\n' ' '
    echo
  fi
done
exit "$status"
