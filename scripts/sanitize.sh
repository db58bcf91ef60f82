#!/usr/bin/env bash
# Builds the whole suite with clang, AddressSanitizer and UndefinedBehavior-
# Sanitizer (every report fatal) in build-asan/ and runs every test with
# ctest under a virtual X server, as scripts/test.sh does, but for the install
# test (it checks packaging, not memory). Arguments go to ctest.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

bash "$root/scripts/deps.sh"

jobs="${HOOKLINE_JOBS:-$(nproc)}"
if [ "$jobs" -gt 4 ] && [ -z "${HOOKLINE_JOBS:-}" ]; then jobs=4; fi

source "$root/scripts/asan-build.sh"
configure_asan_build
build="$asan_build"
cmake --build "$build" -j"$jobs"

# Mesa and SDL unload the libraries they open; what those libraries keep for
# the process's life then shows as leaks from an unknown module. Keeping every
# library loaded leaves their memory reachable, and the few leaks the system
# libraries have of their own are named in sanitize.supp.
shim="$build/keep-libraries.so"
printf 'int dlclose(void* handle) { (void)handle; return 0; }\n' |
  clang -x c -shared -fPIC -o "$shim" -
export LD_PRELOAD="$shim"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitize.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$build"
export LIBGL_ALWAYS_SOFTWARE=1
# Neither the install test nor the page test (a browser against the web
# build) is about this build.
xvfb-run -a -s "-screen 0 1280x720x24" ctest --output-on-failure -j"$jobs" -LE "install|web" "$@"
