#!/usr/bin/env bash
# Packs the given build folder with cpack into a scratch folder and checks the package:
# its name, that it holds the binaries, every help page and icon, the desktop entry with
# its icon, and that its dependencies name the Qt, QScintilla and QCustomPlot libraries.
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

for binary in orvelle orvelle-run; do
  dpkg-deb --fsys-tarfile "$deb" | tar -xO "./usr/bin/$binary" > "$work/$binary"
  if file "$work/$binary" | grep -q 'not stripped'; then fail "$binary is not stripped"; fi
done
echo "ok: $(basename "$deb"), ${#expected[@]} files checked, Depends: $depends"
