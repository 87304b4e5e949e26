#!/usr/bin/env bash
# Packs the given build folder with cpack into a scratch folder and checks the package:
# its name, that it holds the binaries, every help page and icon, the desktop entry with
# its icon, and that its dependencies name the Qt, QScintilla and QCustomPlot libraries;
# that the desktop entry is valid, opens a file and declares the Lua type; that the
# copyright file is in the machine-readable format; and that each program has a manual
# page that renders without warnings and names every option of its usage.
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" > "$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log" >&2; fail "cpack did not make a package"; }

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb="$work/orvelle_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb"); made: $(cd "$work" && ls -- *.deb 2>/dev/null)"

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' > "$work/files"

expected=(/usr/bin/orvelle /usr/bin/orvelle-run
  /usr/share/applications/orvelle.desktop
  /usr/share/doc/orvelle/copyright
  /usr/share/man/man1/orvelle.1.gz /usr/share/man/man1/orvelle-run.1.gz
  /usr/share/icons/hicolor/256x256/apps/orvelle.png
  /usr/share/icons/hicolor/scalable/apps/orvelle.svg)
while IFS= read -r page; do
  expected+=("/usr/share/Orvelle/doc/${page#"$source"/doc/}")
done < <(find "$source/doc" -type f -not -path "$source/doc/images/*")
for svg in "$source"/icons/src/*.svg; do
  name=$(basename "$svg" .svg)
  expected+=("/usr/share/Orvelle/icons/$name.png")
done
for file in "${expected[@]}"; do
  grep -qxF "$file" "$work/files" || fail "$file missing from the package"
done
if grep -q '^/usr/share/Orvelle/doc/images/' "$work/files"; then
  fail "the README's screenshots were packed as help pages"
fi

dpkg-deb -I "$deb" > "$work/info"
depends=$(sed -n 's/^ Depends: //p' "$work/info")
[ -n "$depends" ] || fail "no Depends field: $(cat "$work/info")"
for library in 'libqt5widgets5' 'libqscintilla2-qt5-[0-9]+' 'libqcustomplot[0-9.]+'; do
  echo "$depends" | tr ',' '\n' | grep -qE "^ *${library}( |$)" \
    || fail "Depends does not name $library: $depends"
done
grep -q "^ Version: $version$" "$work/info" || fail "version is not $version"

root="$work/root"
dpkg-deb -x "$deb" "$root"
for binary in orvelle orvelle-run; do
  if file "$root/usr/bin/$binary" | grep -q 'not stripped'; then fail "$binary is not stripped"; fi
done

for tool in desktop-file-validate groff /usr/bin/python3; do
  command -v "$tool" > /dev/null || fail "$tool is missing; scripts/setup-deps.sh installs it"
done
/usr/bin/python3 -c 'import debian.copyright' 2> /dev/null \
  || fail "python3-debian is missing; scripts/setup-deps.sh installs it"

entry="$root/usr/share/applications/orvelle.desktop"
desktop-file-validate "$entry" > "$work/validate" 2>&1 || fail "invalid desktop entry: $(cat "$work/validate")"
grep -qE '^Exec=orvelle( .*)? %[fF]( |$)' "$entry" || fail "the desktop entry passes no file: $(grep '^Exec=' "$entry")"
# The type the shared MIME database gives *.lua files.
lua_type=$(sed -n '/<mime-type /h; /<glob pattern="\*\.lua"/{x; s/.*type="\([^"]*\)".*/\1/p}' \
  /usr/share/mime/packages/freedesktop.org.xml)
[ -n "$lua_type" ] || fail "the shared MIME database names no type for *.lua"
grep '^MimeType=' "$entry" | tr '=;' '\n\n' | grep -qxF "$lua_type" \
  || fail "the desktop entry does not declare $lua_type: $(grep '^MimeType=' "$entry")"

/usr/bin/python3 "$source/tests/package/check_copyright.py" \
  "$root/usr/share/doc/orvelle/copyright" "$source/third_party/src" || fail "copyright file"

for program in orvelle orvelle-run; do
  page="$root/usr/share/man/man1/$program.1.gz"
  # Bytes 4 to 7 of a gzip header hold the time stamp that gzip -n leaves out.
  [ "$(od -An -tx1 -j4 -N4 "$page" | tr -d ' \n')" = 00000000 ] || fail "$program.1.gz has a time stamp"
  gzip -dc "$page" > "$work/$program.1" || fail "$program.1.gz is not gzip"
  head -1 "$work/$program.1" | grep -qE '^\.TH [^ ]+ 1 ' || fail "$program.1 has no title line for section 1"
  warnings=$(groff -man -Tutf8 -ww -z "$work/$program.1" 2>&1)
  [ -z "$warnings" ] || fail "$program.1 renders with warnings: $warnings"
  groff -man -Tutf8 -P-cbou "$work/$program.1" 2>/dev/null > "$work/$program.txt"
  grep -qE "^ +$program - " "$work/$program.txt" || fail "$program.1 does not name $program"
  usage=$("$root/usr/bin/$program" --help) || fail "$program --help failed"
  for option in --help -h $(echo "$usage" | grep -oE -- '(^| |\[)-[-a-z]+' | tr -d ' ['); do
    grep -qE -- "(^|[^-[:alnum:]])$option([^-[:alnum:]]|$)" "$work/$program.txt" \
      || fail "$program.1 does not mention $option"
  done
done
echo "ok: $(basename "$deb"), ${#expected[@]} files checked, Depends: $depends"
