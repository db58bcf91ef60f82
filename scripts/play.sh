#!/usr/bin/env bash
# Installs what is missing, builds the game in build/ and starts it. Flags are
# handed on to the game (scripts/play.sh --help lists them).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

bash "$root/scripts/deps.sh"

jobs="${HOOKLINE_JOBS:-$(nproc)}"
if [ "$jobs" -gt 4 ] && [ -z "${HOOKLINE_JOBS:-}" ]; then jobs=4; fi

cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j"$jobs" --target hookline
exec "$root/build/hookline" "$@"
