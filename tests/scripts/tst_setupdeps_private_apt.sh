#!/usr/bin/env bash
# The set-up fetches the source packages without touching the machine's apt
# configuration: it runs as an ordinary user whose every privileged command fails
# the test, with apt-get replaced by a stand-in that checks where apt would read and
# write, and that hands out the real tarballs from this tree's download cache.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
downloads="$here/third_party/downloads"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/tree/scripts" "$work/bin"
cp "$here/scripts/setup-deps.sh" "$work/tree/scripts/"
cp -r "$here/patches" "$work/tree/"
log="$work/commands.log"

# An ordinary user, all packages installed, no way up.
cat > "$work/bin/id" <<'STUB'
#!/bin/sh
echo 1000
STUB
cat > "$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
printf 'install ok installed'
STUB
cat > "$work/bin/sudo" <<STUB
#!/bin/sh
echo "privileged: \$*" >> "$log"
exit 1
STUB
cat > "$work/bin/apt-get" <<STUB
#!/bin/bash
conf="\${APT_CONFIG:-}"
case "\$conf" in
  "$work/tree/build/"*) ;;
  *) echo "apt-get \$* without a private configuration (APT_CONFIG='\$conf')" >> "$log"; exit 1 ;;
esac
for key in Dir::Etc::SourceList Dir::Etc::SourceParts Dir::State Dir::Cache; do
  value=\$(sed -n "s|^\$key \"\\(.*\\)\";\$|\\1|p" "\$conf")
  case "\$value" in
    "$work/tree/build/"*) ;;
    *) echo "\$key is '\$value', outside the build tree" >> "$log" ;;
  esac
done
if grep -rq '^Types: deb\$' "$work/tree/build/apt/sources.list.d" 2>/dev/null; then
  echo "binary entries in the private sources" >> "$log"
fi
if [ "\$1" = source ]; then
  cp "$downloads"/lua5.1_5.1.5.orig.tar.gz "$downloads"/luasocket_3.1.0.orig.tar.gz .
fi
STUB
chmod +x "$work/bin/"*

if ! PATH="$work/bin:$PATH" bash "$work/tree/scripts/setup-deps.sh" > "$work/output" 2>&1; then
  cat "$work/output" >&2
  echo "FAIL: the set-up did not finish" >&2
  exit 1
fi
if [ -s "$log" ]; then
  cat "$log" >&2
  echo "FAIL: the set-up reached outside its private apt configuration" >&2
  exit 1
fi
for name in lua5.1_5.1.5.orig.tar.gz luasocket_3.1.0.orig.tar.gz; do
  [ -f "$work/tree/third_party/downloads/$name" ] || { echo "FAIL: $name not fetched" >&2; exit 1; }
done
echo "PASS: source packages fetched through the private apt configuration"
