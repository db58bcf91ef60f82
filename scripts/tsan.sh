#!/usr/bin/env bash
# Builds the tests with clang and ThreadSanitizer in build-tsan/ and runs
# every test labelled `threads` (code that runs on more than one thread: the
# audio mixer's callback today), under a virtual X server. A test joins by
# carrying the label (hl_add_test ... THREADS filter). Arguments go to ctest.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

bash "$root/scripts/deps.sh"

jobs="${HOOKLINE_JOBS:-$(nproc)}"
if [ "$jobs" -gt 4 ] && [ -z "${HOOKLINE_JOBS:-}" ]; then jobs=4; fi

build="$root/build-tsan"
launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" -DHOOKLINE_BENCH=OFF >/dev/null
# Only the programs that hold threaded tests.
cmake --build "$build" -j"$jobs" --target threaded_tests

export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
cd "$build"
export LIBGL_ALWAYS_SOFTWARE=1
xvfb-run -a -s "-screen 0 1280x720x24" \
  ctest --output-on-failure --no-tests=error -j"$jobs" -L threads "$@"
