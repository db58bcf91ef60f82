#!/usr/bin/env bash
# The page test: run.sh WORK. Builds the page (scripts/web.sh, which installs
# emscripten and Chromium from Debian on a fresh machine), installs
# puppeteer-core from the committed lock, and drives the page. Screenshots go
# to WORK/shots.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
work="${1:?usage: run.sh WORK}"
mkdir -p "$work/shots"

bash "$root/scripts/web.sh" "$work/page"

# The lock pins every package; the browser is Debian's, never a download.
if [ ! -f "$here/node_modules/.package-lock.json" ] ||
   [ "$here/package-lock.json" -nt "$here/node_modules/.package-lock.json" ]; then
  (cd "$here" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund --silent)
fi
node "$here/page_test.js" "$work/page" "$work/shots"
