#!/usr/bin/env bash
# The game as a web page, built from local sources with Debian's emscripten:
#   scripts/web.sh [OUT]         builds the page into OUT (build-web/page)
#   scripts/web.sh serve [PORT]  builds it and serves it on 127.0.0.1:PORT (8080)
# On a fresh machine it first installs what it needs (scripts/deps-web.sh) and
# fetches the libraries' Debian source packages. Each library is built once
# for the web into a cache outside the clone, keyed by its version and its
# recipe, so a second build only builds the game:
#   ${XDG_CACHE_HOME:-~/.cache}/hookline-web/<lib>-<version>-r<recipe>
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

serve=0
port=8080
if [ "${1:-}" = serve ]; then
  serve=1
  port="${2:-8080}"
  out="$root/build-web/page"
else
  out="$(realpath -m "${1:-$root/build-web/page}")"
fi

cache="${HOOKLINE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/hookline-web}"
src="$cache/src"
jobs="${HOOKLINE_JOBS:-$(nproc)}"
if [ "$jobs" -gt 4 ] && [ -z "${HOOKLINE_JOBS:-}" ]; then jobs=4; fi
say() { echo "web: $*"; }
die() {
  echo "web: $*" >&2
  exit 2
}

# The cache is shared by every clone on the machine: one build at a time
# fetches sources and builds libraries into it (the game is built per clone).
mkdir -p "$cache"
exec 9>"$cache/.lock"
if ! flock -n 9; then
  say "waiting for another build of the page's libraries to finish"
  flock 9
fi
bash "$root/scripts/deps-web.sh" "$src"

# The desktop's .pc files must never be seen by the web build, not even by a
# cmake re-run from inside the build step: set for the whole of it.
export PKG_CONFIG_LIBDIR="$cache/pkgconfig-empty"
mkdir -p "$PKG_CONFIG_LIBDIR"
export EM_PKG_CONFIG_LIBDIR="$PKG_CONFIG_LIBDIR"
# emscripten's JavaScript tools use Debian's node modules (node-acorn), which a
# node from elsewhere does not look for by itself.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"

# One unpacked source folder per package (apt-get source names it).
source_of() {
  local d
  d=$(find "$src/$1" -mindepth 1 -maxdepth 1 -type d | head -1)
  [ -n "$d" ] || die "no unpacked source for $1 in $src/$1"
  echo "$d"
}

# build_lib NAME VERSION RECIPE KIND SRC [cmake flags]: builds into its
# prefix unless that is already complete; prints the prefix.
prefixes=()
build_lib() {
  local name=$1 version=$2 recipe=$3 kind=$4 from=$5
  shift 5
  local prefix="$cache/$name-$version-r$recipe"
  prefixes+=("$prefix")
  [ -f "$prefix/.complete" ] && return 0
  say "building $name $version for the web (once; cached in $prefix)"
  local work="$cache/build/$name"
  rm -rf "$work" "$prefix"
  mkdir -p "$work"
  local log="$work/build.log"
  local dir=$from
  local extra=()
  if [ "$kind" = recipe ]; then
    dir="$root/web/deps"
    extra=(-DLIB="$name" -DSRC="$from" -DVERSION="$version")
  fi
  if ! {
    emcmake cmake -S "$dir" -B "$work" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$(IFS=';'; echo "${prefixes[*]}")" \
      -DCMAKE_FIND_ROOT_PATH="$(IFS=';'; echo "${prefixes[*]}")" "${extra[@]}" "$@" &&
      cmake --build "$work" -j"$jobs" && cmake --install "$work"
  } >"$log" 2>&1; then
    tail -30 "$log" >&2
    die "building $name failed; the whole log is in $log"
  fi
  # SDL_mixer's own build installs no pkg-config file for a static web build.
  if [ "$name" = sdl2-mixer ] && [ ! -f "$prefix/lib/pkgconfig/SDL2_mixer.pc" ]; then
    mkdir -p "$prefix/lib/pkgconfig"
    printf 'prefix=%s\nName: SDL2_mixer\nDescription: SDL_mixer for the page\nVersion: %s\nRequires: sdl2\nCflags: -I${prefix}/include/SDL2\nLibs: -L${prefix}/lib -lSDL2_mixer\n' \
      "$prefix" "$version" >"$prefix/lib/pkgconfig/SDL2_mixer.pc"
  fi
  touch "$prefix/.complete"
  rm -rf "$work"
}

# SDL with its own CMake: static, one thread, and none of what the game does
# not use (its 2D renderer, power, sensors, locale, loading libraries). Its
# configure checks' answers come from web/deps/sdl2-checks.cmake.
sdl2_version=2.26.5 sdl2_recipe=1  # SDL_mixer below builds against this one
build_lib sdl2 "$sdl2_version" "$sdl2_recipe" cmake "$(source_of libsdl2)" -C "$root/web/deps/sdl2-checks.cmake" \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF \
  -DSDL_RENDER=OFF -DSDL_POWER=OFF -DSDL_SENSOR=OFF -DSDL_LOCALE=OFF -DSDL_LOADSO=OFF \
  -DSDL_HIDAPI=OFF -DSDL_FILESYSTEM=OFF -DSDL_MISC=ON
# SDL_mixer mixes the game's own sounds: WAV only, no codec libraries.
build_lib sdl2-mixer 2.6.2 1 cmake "$(source_of libsdl2-mixer)" \
  -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_GME=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_OGG=OFF -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_WAVE=ON -DSDL2_DIR="$cache/sdl2-$sdl2_version-r$sdl2_recipe/lib/cmake/SDL2"
build_lib bullet 3.24 1 recipe "$(source_of bullet)"
build_lib imgui 1.86 2 recipe "$(source_of imgui)"
# Recast/Detour: the desktop's own version where its source package can be
# fetched, else Debian's next release's 1.6.0 (scripts/deps-web.sh). With
# neither the page can be built only on request, with no navigation (bots
# stand still).
nav=ON
if [ -f "$src/recastnavigation.done" ]; then
  build_lib recastnavigation 1.5.1-e75adf8 1 recipe "$(source_of recastnavigation)"
elif [ -f "$src/recastnavigation-next.done" ]; then
  build_lib recastnavigation 1.6.0-dfsg3 1 recipe "$src/recastnavigation-next/recastnavigation-1.6.0"
elif [ "${HOOKLINE_WEB_WITHOUT_NAV:-0}" = 1 ]; then
  say "WARNING: no Recast/Detour source; this page has no navigation and its bots stand still"
  nav=OFF
else
  die "neither Recast/Detour source package (bookworm's 1.5.1 nor 1.6.0+dfsg-3) could be fetched (see above), so the page cannot be built; HOOKLINE_WEB_WITHOUT_NAV=1 builds it without navigation, its bots standing still"
fi
# SQLite as an amalgamation, made from the source tree with its own tool.
sqlite_tree="$(source_of sqlite3)"
if [ ! -f "$cache/sqlite3-amalgamation-3.40.1/sqlite3.c" ]; then
  say "making the SQLite 3.40.1 amalgamation (once)"
  rm -rf "$cache/build/sqlite3-tree"
  mkdir -p "$cache/build/sqlite3-tree"
  (cd "$cache/build/sqlite3-tree" && "$sqlite_tree/configure" --disable-tcl >/dev/null &&
    make -s sqlite3.c >/dev/null 2>&1) || die "making the SQLite amalgamation failed"
  mkdir -p "$cache/sqlite3-amalgamation-3.40.1"
  cp "$cache/build/sqlite3-tree/sqlite3.c" "$cache/build/sqlite3-tree/sqlite3.h" \
    "$cache/sqlite3-amalgamation-3.40.1/"
  rm -rf "$cache/build/sqlite3-tree"
fi
build_lib sqlite3 3.40.1 1 recipe "$cache/sqlite3-amalgamation-3.40.1"
# Header libraries from the installed Debian packages.
build_lib stb "$(dpkg-query -W -f='${Version}' libstb-dev | tr '~+:' '___')" 1 recipe /usr/include/stb
build_lib json 3.11.2 1 recipe /usr/include/nlohmann

flock -u 9
exec 9>&-
pcpath=""
for p in "${prefixes[@]}"; do pcpath="${pcpath:+$pcpath:}$p/lib/pkgconfig"; done
export PKG_CONFIG_PATH="$pcpath" EM_PKG_CONFIG_PATH="$pcpath"

build="$root/build-web"
say "building the game for the web in $build"
log="$build/build.log"
mkdir -p "$build"
# CMake keeps what pkg-config found; a library rebuilt into a new prefix must
# be found anew.
if [ "$(cat "$build/.prefixes" 2>/dev/null)" != "${prefixes[*]} $nav" ]; then
  rm -f "$build/CMakeCache.txt"
  echo "${prefixes[*]} $nav" >"$build/.prefixes"
fi
if ! {
  emcmake cmake -S "$root" -B "$build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
    -DHOOKLINE_TESTS=OFF -DHOOKLINE_BENCH=OFF -DHOOKLINE_NAV="$nav" \
    -DCMAKE_PREFIX_PATH="$(IFS=';'; echo "${prefixes[*]}")" \
    -DCMAKE_FIND_ROOT_PATH="$(IFS=';'; echo "${prefixes[*]}")" &&
    cmake --build "$build" -j"$jobs" --target hookline
} >"$log" 2>&1; then
  grep -E "error|Error" "$log" | head -30 >&2
  die "building the game for the web failed; the whole log is in $log"
fi

if [ "$out" != "$build/page" ]; then
  rm -rf "$out"
  mkdir -p "$out"
  cp "$build"/page/* "$out/"
fi
say "the page is in $out ($(du -sh "$out" | cut -f1))"

if [ "$serve" = 1 ]; then
  exec python3 "$root/web/serve.py" "$out" "$port"
fi
