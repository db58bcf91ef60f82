#!/usr/bin/env bash
# The game as a player or packager gets it: installed into a fresh prefix and
# started from an unrelated folder with no HOOKLINE_ASSETS, so only the
# installed data can serve it; the desktop entry, AppStream file and man page
# checked with Debian's own validators; and a .deb built with its
# dependencies listed. Usage: install_test.sh BUILD_DIR
set -euo pipefail
build="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "install test: $*" >&2
  exit 1
}

prefix="$tmp/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
game="$prefix/bin/hookline"
[ -x "$game" ] || fail "no bin/hookline after the install"
for f in share/hookline/settings.json share/applications/org.hookline.Hookline.desktop \
  share/metainfo/org.hookline.Hookline.metainfo.xml share/man/man6/hookline.6 \
  share/icons/hicolor/scalable/apps/hookline.svg share/hookline/fonts/DejaVuSans.ttf; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
for size in 16 32 48 64 128 256 512; do
  [ -f "$prefix/share/icons/hicolor/${size}x${size}/apps/hookline.png" ] ||
    fail "the ${size}x${size} icon is not installed"
done

# Away from the source tree and the build, nothing but the install to go on.
away="$tmp/elsewhere"
mkdir -p "$away"
cd "$away"
unset HOOKLINE_ASSETS HOOKLINE_FONT
"$game" --help >"$tmp/help.txt"
grep -q HOOKLINE_ASSETS "$tmp/help.txt" || fail "--help does not name HOOKLINE_ASSETS"
grep -q HOOKLINE_FONT "$tmp/help.txt" || fail "--help does not name HOOKLINE_FONT"
# The man page comes from the same table as --help: every flag is in both.
for flag in $(grep -o -- '--[a-z][a-z-]*' "$tmp/help.txt" | sort -u); do
  grep -q -- "${flag//-/\\\\-}" "$prefix/share/man/man6/hookline.6" ||
    fail "the man page lacks $flag"
done

"$game" --scene 0 --data-dir "$away/data" --screenshot "$away/menu.png" --screenshot-at 1 ||
  fail "the installed game did not show its menu"
[ -s "$away/menu.png" ] || fail "the menu run wrote no screenshot"
out="$("$game" --headless --scene 1 --until-finished --seed 3 --autopilot --data-dir "$away/data" \
  --set-pref RedTeamCount=1 --set-pref BlueTeamCount=1 --set-pref GameKill=1 \
  --set-pref GameTime=0 --set-pref MaxCount=1 --set-pref TimerGame=0)" ||
  fail "the installed game's headless match failed"
grep -q "^match over at" <<<"$out" || fail "the headless match did not end: $out"

# Without its data the installed game says where it looked, not somewhere else.
mv "$prefix/share/hookline" "$prefix/share/hookline.away"
set +e
"$game" --headless --scene 1 --seconds 1 --data-dir "$away/data" 2>"$tmp/err.txt"
code=$?
set -e
mv "$prefix/share/hookline.away" "$prefix/share/hookline"
[ "$code" -eq 2 ] || fail "with its data gone the game exited $code, not 2"
grep -q "share/hookline" "$tmp/err.txt" || fail "the missing data was not named: $(cat "$tmp/err.txt")"

desktop-file-validate "$prefix/share/applications/org.hookline.Hookline.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/org.hookline.Hookline.metainfo.xml" >/dev/null

cpack -G DEB -B "$tmp/package" --config "$build/CPackConfig.cmake" >/dev/null
deb="$(ls "$tmp/package"/hookline_*.deb)"
dpkg-deb --info "$deb" >"$tmp/info.txt"
depends="$(sed -n 's/^ Depends: //p' "$tmp/info.txt")"
for lib in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libsqlite3-0 libepoxy0 libgl1; do
  grep -q "$lib" <<<"$depends" || fail "the package does not depend on $lib: $depends"
done
dpkg-deb --contents "$deb" >"$tmp/contents.txt"
for f in ./usr/bin/hookline ./usr/share/hookline/settings.json \
  ./usr/share/applications/org.hookline.Hookline.desktop; do
  grep -q " $f\$" "$tmp/contents.txt" || fail "the package lacks $f"
done
echo "install test: installed, ran, validated and packaged"
