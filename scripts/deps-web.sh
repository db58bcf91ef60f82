#!/usr/bin/env bash
# Installs what the browser build and its test need (Debian 12 packages), and
# fetches the libraries' sources from Debian's source packages into SRC:
#   scripts/deps-web.sh SRC
# A deb-src entry for bookworm main is added next to the system's own deb
# entry (same mirror) when none is there. Idempotent: what is there is kept.
set -euo pipefail
src="${1:?usage: deps-web.sh SRC}"

packages=(emscripten chromium dpkg-dev tcl python3 nodejs npm)

if [ "$(id -u)" -eq 0 ]; then
  run=()
elif command -v sudo >/dev/null 2>&1; then
  run=(sudo)
else
  run=(none)
fi
as_root() {
  if [ "${run[0]:-}" = none ]; then
    echo "deps-web: needs root or sudo to run: $*" >&2
    exit 2
  fi
  "${run[@]}" "$@"
}

export DEBIAN_FRONTEND=noninteractive
updated=0
missing=()
for p in "${packages[@]}"; do
  # node and npm may come from another repository under other package names.
  if [ "$p" = nodejs ] && command -v node >/dev/null 2>&1; then continue; fi
  if [ "$p" = npm ] && command -v npm >/dev/null 2>&1; then continue; fi
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  as_root apt-get update -qq
  updated=1
  as_root apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The source packages, pinned to the versions the desktop build links.
sources=(
  "libsdl2=2.26.5+dfsg-1"
  "libsdl2-mixer=2.6.2+dfsg-2"
  "bullet=3.24+dfsg-2"
  "recastnavigation=1.5.1+git20210215.e75adf8-1"
  "sqlite3=3.40.1-2+deb12u2"
  "imgui=1.86+ds-1"
)
want=()
for s in "${sources[@]}"; do
  name=${s%%=*}
  [ -f "$src/$name.done" ] && continue
  # One the registry did not serve today is not asked for again until tomorrow.
  if [ -n "$(find "$src/$name.failed" -mmin -1440 2>/dev/null)" ]; then
    echo "deps-web: the source package $s could not be fetched earlier today; not asked again" >&2
    continue
  fi
  want+=("$s")
done
[ ${#want[@]} -eq 0 ] && exit 0

# A deb-src twin of the system's deb entry for bookworm main.
list=/etc/apt/sources.list.d/hookline-web-src.sources
if ! grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  uri=$(grep -hsE '^URIs:' /etc/apt/sources.list.d/*.sources | grep -v security | head -1 |
        awk '{print $2}')
  if [ -z "$uri" ]; then
    uri=$(grep -hsE '^deb .* bookworm .*main' /etc/apt/sources.list | head -1 | awk '{print $2}')
  fi
  if [ -z "$uri" ]; then
    echo "deps-web: no Debian bookworm mirror found in the apt sources to fetch sources from" >&2
    exit 2
  fi
  printf 'Types: deb-src\nURIs: %s\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$uri" | as_root tee "$list" >/dev/null
  updated=0
fi
[ "$updated" = 1 ] || as_root apt-get update -qq

mkdir -p "$src"
for s in "${want[@]}"; do
  name=${s%%=*}
  rm -rf "$src/$name" && mkdir -p "$src/$name"
  # apt-get source unpacks into the current folder; root's downloads run as
  # the sandbox user, which needs to write there.
  chmod 777 "$src/$name"
  # A source the registry does not serve is reported here and left to
  # scripts/web.sh to decide about; the others are still fetched.
  if (cd "$src/$name" && apt-get source -qq "$s" >/dev/null 2>"$src/$name.log"); then
    rm -f "$src/$name.failed"
    touch "$src/$name.done"
  else
    echo "deps-web: the source package $s could not be fetched: $(grep -m1 -E '^E:' "$src/$name.log")" >&2
    touch "$src/$name.failed"
  fi
done
