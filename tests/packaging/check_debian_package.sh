#!/bin/sh
# Builds the Debian package with cpack from the build folder given as $1 and inspects it with
# dpkg-deb: the files it installs, the dependencies it declares, and the desktop entry, whose Exec
# must name the installed program by its absolute path. Then the same entry from an install
# into a prefix with a blank in it, which must be quoted.
set -eu
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack -G DEB -B "$work/out" --config "$build/CPackConfig.cmake" > "$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack -G DEB failed"; }
deb=$(ls "$work"/out/korvel_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no korvel_*.deb made: $(ls "$work/out")"
echo "package: $(basename "$deb")"

dpkg-deb --contents "$deb" > "$work/contents"
for file in ./usr/bin/korvel ./usr/bin/korvel-tool ./usr/share/applications/korvel.desktop \
            ./usr/share/icons/hicolor/256x256/apps/korvel.png; do
  grep -q " $file\$" "$work/contents" || { cat "$work/contents"; fail "the package lacks $file"; }
done
grep -q '^-rwxr-xr-x .* ./usr/bin/korvel$' "$work/contents" || fail "korvel is not executable"

depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins; do
  echo "$depends" | tr ',' '\n' | grep -q "^ *$package\\b" || fail "Depends does not name $package"
done
[ "$(dpkg-deb --field "$deb" Package)" = korvel ] || fail "the package is not named korvel"
[ "$(dpkg-deb --field "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "wrong architecture"

dpkg-deb --extract "$deb" "$work/root"
entry="$work/root/usr/share/applications/korvel.desktop"
grep -qx 'Exec=/usr/bin/korvel' "$entry" || { cat "$entry"; fail "Exec is not /usr/bin/korvel"; }
grep -qx 'TryExec=/usr/bin/korvel' "$entry" || fail "TryExec is not /usr/bin/korvel"
grep -q '@' "$entry" && fail "a placeholder is left in the desktop entry"
# The packaged program is the built one, stripped.
"$work/root/usr/bin/korvel-tool" perft 1 | grep -q "^leaves 7 " || fail "the packaged korvel-tool does not run"
if command -v desktop-file-validate > /dev/null; then desktop-file-validate "$entry" || fail "invalid entry"; fi

DESTDIR= cmake --install "$build" --prefix "$work/with blank" > /dev/null
grep -qx "Exec=\"$work/with blank/bin/korvel\"" "$work/with blank/share/applications/korvel.desktop" ||
  { cat "$work/with blank/share/applications/korvel.desktop"; fail "a prefix with a blank is not quoted"; }
echo "ok"
