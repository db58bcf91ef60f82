#!/usr/bin/env bash
# Renders the icon's PNG sizes from assets/icon/hookline.svg with rsvg-convert
# (Debian's librsvg2-bin). The PNGs are committed, so a build needs no tool;
# run this after changing the drawing. The same drawing and the same rsvg
# give the same files.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="$root/assets/icon"
if ! command -v rsvg-convert >/dev/null 2>&1; then
  echo "icons: rsvg-convert is missing; install Debian's librsvg2-bin" >&2
  exit 2
fi
for size in 16 32 48 64 128 256 512; do
  rsvg-convert --width "$size" --height "$size" --format png \
    --output "$dir/hookline-$size.png" "$dir/hookline.svg"
done
