#!/usr/bin/env bash
# Installs what is missing, builds everything in build/ and runs every test
# with ctest. The whole run sits under a virtual X server with Mesa's software
# renderer, so the window tests behave the same on a desktop, a server or CI.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

bash "$root/scripts/deps.sh"

jobs="${HOOKLINE_JOBS:-$(nproc)}"
if [ "$jobs" -gt 4 ] && [ -z "${HOOKLINE_JOBS:-}" ]; then jobs=4; fi

# HOOKLINE_WERROR=ON (as CI sets it) makes every compiler warning an error.
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DHOOKLINE_WERROR="${HOOKLINE_WERROR:-OFF}"
cmake --build "$root/build" -j"$jobs"

cd "$root/build"
export LIBGL_ALWAYS_SOFTWARE=1
xvfb-run -a -s "-screen 0 1280x720x24" ctest --output-on-failure -j"$jobs" "$@"
