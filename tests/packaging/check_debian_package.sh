#!/bin/sh
# Inspects the Debian package that make_debian_package.sh made into the folder $2 from the build
# folder $1, with dpkg-deb: the files it installs, the dependencies it declares, and the desktop
# entry, whose Exec must name the installed program by its absolute path. Then the same entry
# from an install into a prefix with a blank in it, which must be quoted, and the programs in
# bin/ there.
set -eu
build=$1 packages=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

deb=$(ls "$packages"/korvel_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no korvel_*.deb in $packages"
echo "package: $(basename "$deb")"

# Debian keeps games in /usr/games.
dpkg-deb --contents "$deb" > "$work/contents"
for file in ./usr/games/korvel ./usr/games/korvel-tool ./usr/share/applications/io.github.korvel.Checkers.desktop \
            ./usr/share/icons/hicolor/256x256/apps/korvel.png \
            ./usr/share/icons/hicolor/256x256/mimetypes/application-x-checkers-pdn.png \
            ./usr/share/mime/packages/korvel.xml ./usr/share/metainfo/io.github.korvel.Checkers.metainfo.xml \
            ./usr/share/man/man1/korvel.1.gz ./usr/share/man/man1/korvel-tool.1.gz \
            ./usr/share/doc/korvel/copyright ./usr/share/doc/korvel/changelog.gz; do
  grep -q " $file\$" "$work/contents" || { cat "$work/contents"; fail "the package lacks $file"; }
done
grep -q ' ./usr/bin/' "$work/contents" && fail "a program of the game in /usr/bin"
grep -q '^-rwxr-xr-x .* ./usr/games/korvel$' "$work/contents" || fail "korvel is not executable"

depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins; do
  echo "$depends" | tr ',' '\n' | grep -q "^ *$package\\b" || fail "Depends does not name $package"
done
[ "$(dpkg-deb --field "$deb" Package)" = korvel ] || fail "the package is not named korvel"
[ "$(dpkg-deb --field "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "wrong architecture"

dpkg-deb --extract "$deb" "$work/root"
entry="$work/root/usr/share/applications/io.github.korvel.Checkers.desktop"
grep -qx 'Exec=/usr/games/korvel %f' "$entry" || { cat "$entry"; fail "Exec is not /usr/games/korvel %f"; }
grep -qx 'TryExec=/usr/games/korvel' "$entry" || fail "TryExec is not /usr/games/korvel"
grep -q '@' "$entry" && fail "a placeholder is left in the desktop entry"
# The packaged program is the built one, stripped.
"$work/root/usr/games/korvel-tool" perft 1 | grep -q "^leaves 7 " || fail "the packaged korvel-tool does not run"
if command -v desktop-file-validate > /dev/null; then desktop-file-validate "$entry" || fail "invalid entry"; fi
# The changelog's version is the package's, and both files name the same maintainer.
version=$(dpkg-deb --field "$deb" Version)
zcat "$work/root/usr/share/doc/korvel/changelog.gz" | head -n 1 | grep -q "^korvel ($version) " ||
  fail "the changelog does not start with version $version"
zcat "$work/root/usr/share/doc/korvel/changelog.gz" | grep -qF " -- $(dpkg-deb --field "$deb" Maintainer)  " ||
  fail "the changelog's maintainer is not the package's"
zcat "$work/root/usr/share/man/man1/korvel.1.gz" | grep -q '^\.TH KORVEL 1 ' || fail "korvel.1.gz is not the manual page"

DESTDIR= cmake --install "$build" --prefix "$work/with blank" > /dev/null
grep -qx "Exec=\"$work/with blank/bin/korvel\" %f" "$work/with blank/share/applications/io.github.korvel.Checkers.desktop" ||
  { cat "$work/with blank/share/applications/io.github.korvel.Checkers.desktop"; fail "a prefix with a blank is not quoted"; }
# Under any prefix but /usr the programs go into bin/, with the manual pages beside them.
for file in bin/korvel bin/korvel-tool share/man/man1/korvel.1.gz share/man/man1/korvel-tool.1.gz; do
  [ -f "$work/with blank/$file" ] || fail "cmake --install put no $file"
done
[ -e "$work/with blank/games" ] && fail "cmake --install made games/ under a prefix other than /usr"
echo "ok"
