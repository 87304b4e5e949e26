#!/usr/bin/env bash
# Installs what Orvelle needs to build, run and test on Debian, fetches the pristine
# Lua 5.1.5 and LuaSocket sources from Debian's source packages, checks them against
# pinned hashes, and unpacks and patches them into third_party/src (gitignored).
# Idempotent: does nothing that is already done.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cache="$root/third_party/downloads"
srcdir="$root/third_party/src"

packages=(
  cmake g++ make pkg-config
  qtbase5-dev libqt5svg5-dev
  libqscintilla2-qt5-dev libqcustomplot-dev
  libgtest-dev libbenchmark-dev
  xvfb xauth fonts-dejavu-core librsvg2-bin
  dpkg-dev file python3-numpy
  desktop-file-utils groff-base python3-debian shared-mime-info
  lua5.1 parallel slurm-wlm munge
)
# bench/compare.py measures with valgrind too.
if [ "${ORVELLE_SETUP_BENCH:-}" = 1 ]; then
  packages+=(valgrind)
fi

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing_packages() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "setup: installing Debian packages: ${missing[*]}"
  as_root apt-get update -qq
  local log
  log=$(mktemp)
  if ! as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >"$log" 2>&1; then
    cat "$log" >&2
    echo "setup: ERROR: installing ${missing[*]} failed" >&2
    exit 1
  fi
  rm -f "$log"
}

# Source packages are fetched through an apt configuration and state of our own in
# the build tree, so the machine's sources, lists and caches stay as they were. Its
# source entries are derived from the machine's own binary entries, so no mirror is
# named here.
aptdir="$root/build/apt"

write_private_apt_config() {
  mkdir -p "$aptdir/sources.list.d" "$aptdir/state/lists/partial" "$aptdir/cache/archives/partial"
  : > "$aptdir/sources.list"
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | sed -E 's/^deb /deb-src /' > "$aptdir/sources.list" || true
  fi
  rm -f "$aptdir/sources.list.d/"*
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # entries that an earlier set-up wrote into the system's folder are sources already
    case "$(basename "$f")" in orvelle-deb-src.*) continue ;; esac
    sed -E 's/^Types:.*/Types: deb-src/' "$f" > "$aptdir/sources.list.d/$(basename "$f")"
  done
  cat > "$aptdir/apt.conf" <<CONF
Dir::Etc::SourceList "$aptdir/sources.list";
Dir::Etc::SourceParts "$aptdir/sources.list.d";
Dir::State "$aptdir/state";
Dir::State::status "/var/lib/dpkg/status";
Dir::Cache "$aptdir/cache";
CONF
}

private_apt() {
  APT_CONFIG="$aptdir/apt.conf" "$@"
}

# name sha256 source-package
tarballs=(
  "lua5.1_5.1.5.orig.tar.gz 2640fc56a795f29d28ef15e13c34a47e223960b0240e8cb0a82d9b0738695333 lua5.1"
  "luasocket_3.1.0.orig.tar.gz 35a6819789b51d94a52e6cee12f07cb17cf02927438d76c31231db06bbf31f0b luasocket"
)

fetch_tarballs() {
  mkdir -p "$cache"
  local need=()
  for entry in "${tarballs[@]}"; do
    read -r name _ pkg <<<"$entry"
    [ -f "$cache/$name" ] || need+=("$pkg")
  done
  [ ${#need[@]} -eq 0 ] && return 0
  write_private_apt_config
  echo "setup: fetching Debian source packages: ${need[*]}"
  private_apt apt-get update -qq 2>&1 | grep -v "^W: Download is performed unsandboxed" || true
  (cd "$cache" && private_apt apt-get source --download-only -qq "${need[@]}" 2>&1 | grep -v "^W: Download is performed unsandboxed" || true)
}

verify_tarballs() {
  for entry in "${tarballs[@]}"; do
    read -r name sum _ <<<"$entry"
    if [ ! -f "$cache/$name" ]; then
      echo "setup: ERROR: $name could not be fetched from Debian's source packages." >&2
      exit 1
    fi
    local actual
    actual=$(sha256sum "$cache/$name" | cut -d' ' -f1)
    if [ "$actual" != "$sum" ]; then
      echo "setup: ERROR: $name has SHA-256 $actual, expected $sum." >&2
      echo "setup: refusing to build from a source that is not the pinned upstream release." >&2
      echo "setup: delete $cache/$name to fetch it again." >&2
      exit 1
    fi
  done
}

# Unpacks one tarball and applies our patches in order; redone whenever a patch changes.
# The unpacked top folder is renamed to target when that is given; no patch folder
# means a pristine copy.
unpack_and_patch() {
  local name=$1 dir=$2 patchdir=$3 target=${4:-$2}
  local stamp="$srcdir/$target.stamp"
  local patches=()
  if [ -n "$patchdir" ]; then
    for p in "$patchdir"/*.patch; do [ -e "$p" ] && patches+=("$p"); done
  fi
  local want
  want=$( (sha256sum "$cache/$name"; for p in "${patches[@]}"; do sha256sum < "$p"; done) | sha256sum | cut -d' ' -f1)
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ] && [ -d "$srcdir/$target" ]; then
    return 0
  fi
  echo "setup: unpacking $name into $target and applying ${#patches[@]} patch(es)"
  rm -rf "${srcdir:?}/$target" "$stamp"
  mkdir -p "$srcdir"
  local unpack
  unpack=$(mktemp -d "$srcdir/.unpack.XXXXXX")
  tar -xzf "$cache/$name" -C "$unpack"
  mv "$unpack/$dir" "$srcdir/$target"
  rmdir "$unpack"
  for p in "${patches[@]}"; do
    if ! patch -s -p1 -d "$srcdir/$target" < "$p"; then
      echo "setup: ERROR: patch $(basename "$p") does not apply to $name" >&2
      exit 1
    fi
  done
  echo "$want" > "$stamp"
}

install_missing_packages
fetch_tarballs
verify_tarballs
unpack_and_patch lua5.1_5.1.5.orig.tar.gz lua-5.1.5 "$root/patches/lua"
unpack_and_patch luasocket_3.1.0.orig.tar.gz luasocket-3.1.0 "$root/patches/luasocket"
# Unpatched, for the benchmark that measures what our changes cost.
unpack_and_patch lua5.1_5.1.5.orig.tar.gz lua-5.1.5 "" lua-5.1.5-pristine
