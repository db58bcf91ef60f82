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
# Bookworm's own Recast/Detour tarballs are gone from the archive while its
# index still names them; Debian's next release carries 1.6.0, whose tarballs
# are pinned here and fetched only when bookworm's cannot be.
nav_next="recastnavigation=1.6.0+dfsg-3"
nav_next_suites="forky sid"
nav_next_sha256=(
  "d2f4a25e6e21d72f0cea4dd45152c790ffb312d7675582126602242102bdfec7  recastnavigation_1.6.0+dfsg.orig.tar.gz"
  "451cf5e1c772c2ecb6af085f662b14cfbd99611fd076b1907836d2cd18dffd30  recastnavigation_1.6.0+dfsg-3.debian.tar.xz"
)

# The mirror of the system's deb entry for bookworm main.
mirror() {
  local uri
  uri=$(grep -hsE '^URIs:' /etc/apt/sources.list.d/*.sources | grep -v security | head -1 |
        awk '{print $2}')
  if [ -z "$uri" ]; then
    uri=$(grep -hsE '^deb .* bookworm .*main' /etc/apt/sources.list | head -1 | awk '{print $2}')
  fi
  if [ -z "$uri" ]; then
    echo "deps-web: no Debian bookworm mirror found in the apt sources to fetch sources from" >&2
    exit 2
  fi
  echo "$uri"
}

# Fetches the next release's Recast/Detour into SRC/recastnavigation-next with
# apt's state kept in SRC/apt-next: the system's sources stay as they are.
# apt checks the tarballs against the signed index; they are checked again
# against the pinned hashes before anything is unpacked, then Debian's
# patches are applied in order.
fetch_nav_next() {
  local state="$src/apt-next" dir="$src/recastnavigation-next"
  [ -f "$dir.done" ] && return 0
  if [ -n "$(find "$dir.failed" -mmin -1440 2>/dev/null)" ]; then
    echo "deps-web: the source package $nav_next could not be fetched earlier today; not asked again" >&2
    return 0
  fi
  echo "deps-web: fetching Recast/Detour ${nav_next#*=} from Debian's next release instead" >&2
  local uri
  uri=$(mirror)
  rm -rf "$state" "$dir"
  mkdir -p "$state/etc" "$state/lists/partial" "$state/cache/archives/partial" "$dir/fetch"
  printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$uri" "$nav_next_suites" >"$state/etc/next.sources"
  # apt run as root downloads as its sandbox user.
  chmod -R 777 "$state" "$dir"
  local apt=(apt-get -qq -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$state/etc"
             -o Dir::State::Lists="$state/lists" -o Dir::Cache="$state/cache")
  local log="$dir.log"
  # The .dsc is not served either, so apt-get source reports a failure even
  # when both tarballs arrive: their hashes decide.
  "${apt[@]}" update >"$log" 2>&1 || true
  (cd "$dir/fetch" && "${apt[@]}" source --download-only "$nav_next" >>"$log" 2>&1) || true
  # Nobody else may change the tarballs between their check and their use.
  chmod -R go-w "$state" "$dir"
  if ! (cd "$dir/fetch" && printf '%s\n' "${nav_next_sha256[@]}" | sha256sum --quiet -c - >>"$log" 2>&1); then
    echo "deps-web: the source package $nav_next could not be fetched, or its tarballs do not match their pinned hashes (see $log)" >&2
    touch "$dir.failed"
    rm -rf "$state"
    return 0
  fi
  local tree="$dir/recastnavigation-1.6.0"
  tar -xzf "$dir/fetch/recastnavigation_1.6.0+dfsg.orig.tar.gz" -C "$dir"
  tar -xJf "$dir/fetch/recastnavigation_1.6.0+dfsg-3.debian.tar.xz" -C "$tree"
  # Patches that touch only documentation or tests do not matter to the
  # build: one of those that does not apply is skipped and named.
  local patch code
  while read -r patch _; do
    if patch -d "$tree" -p1 -s -N --dry-run <"$tree/debian/patches/$patch" >/dev/null 2>&1; then
      patch -d "$tree" -p1 -s -N <"$tree/debian/patches/$patch" >/dev/null
      continue
    fi
    code=$(grep -E '^\+\+\+ ' "$tree/debian/patches/$patch" | awk '{print $2}' |
           grep -vE '^b/(Docs|Tests|RecastDemo|README|CHANGELOG|Roadmap|CONTRIBUTING)' || true)
    if [ -n "$code" ]; then
      echo "deps-web: Debian's patch $patch does not apply to Recast/Detour 1.6.0" >&2
      touch "$dir.failed"
      return 0
    fi
    echo "deps-web: skipped Debian's patch $patch (documentation or tests only), which does not apply" >&2
  done < <(grep -vE '^[[:space:]]*(#|$)' "$tree/debian/patches/series")
  rm -rf "$state" "$dir.failed"
  touch "$dir.done"
}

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
if [ ${#want[@]} -eq 0 ]; then
  [ -f "$src/recastnavigation.done" ] || fetch_nav_next
  exit 0
fi

# A deb-src twin of the system's deb entry for bookworm main.
list=/etc/apt/sources.list.d/hookline-web-src.sources
if ! grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  uri=$(mirror)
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
  fetched=0
  (cd "$src/$name" && apt-get source -qq "$s" >/dev/null 2>"$src/$name.log") && fetched=1
  chmod -R go-w "$src/$name"
  if [ "$fetched" = 1 ]; then
    rm -f "$src/$name.failed"
    touch "$src/$name.done"
  else
    echo "deps-web: the source package $s could not be fetched: $(grep -m1 -E '^E:' "$src/$name.log")" >&2
    touch "$src/$name.failed"
  fi
done
[ -f "$src/recastnavigation.done" ] || fetch_nav_next
