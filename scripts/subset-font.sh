#!/usr/bin/env bash
# Remakes assets/fonts/DejaVuSans.ttf, the game's one font: DejaVu Sans from
# Debian 12's fonts-dejavu-core, cut down with pyftsubset (python3-fonttools)
# to the scripts a name may be typed in (Basic Latin, Latin-1, Latin
# Extended-A and -B, Greek, Cyrillic) and the punctuation the game writes,
# without hinting or layout tables (Dear ImGui's rasteriser uses neither).
# Needs both packages; neither is needed to build or play.
set -euo pipefail
cd "$(dirname "$0")/.."
source=$(dpkg -L fonts-dejavu-core | grep '/DejaVuSans\.ttf$')
/usr/bin/python3 -m fontTools.subset "$source" \
  --unicodes="U+0020-007E,U+00A0-024F,U+0370-03FF,U+0400-04FF,U+2010-2027,U+2030-203A,U+20AC,U+2122,U+2190-2193,U+2212,U+FFFD" \
  --no-hinting --layout-features='' --drop-tables+=GSUB,GPOS,GDEF,kern,FFTM,MATH \
  --name-IDs='*' --name-languages='*' \
  --output-file=assets/fonts/DejaVuSans.ttf
