#!/bin/sh
# What the desktop reads of an install (cmake --install from the build folder $1 into a new
# prefix; the source folder is $2): the desktop entry is valid and takes a PDN file; the PDN type's
# definition is valid, maps *.pdn to the type the entry names, and has its icon; the AppStream
# metadata is valid, names the entry and the type, and its screenshots are files of docs/. The
# validators' parts skip (exit 77, each named) only where their tool is missing.
set -eu
build=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
missing=""
prefix="$work/prefix"
DESTDIR= cmake --install "$build" --prefix "$prefix" > /dev/null
id=io.github.korvel.Checkers
entry="$prefix/share/applications/$id.desktop"
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
type=application/x-checkers-pdn
[ -f "$entry" ] || fail "no desktop entry $id.desktop"
[ -f "$metainfo" ] || fail "no AppStream file $id.metainfo.xml"
[ -f "$prefix/share/mime/packages/korvel.xml" ] || fail "no shared-mime-info definition"
[ -f "$prefix/share/icons/hicolor/256x256/mimetypes/application-x-checkers-pdn.png" ] || fail "no icon for the type"

# The entry starts the program with the one file it is given, and declares the type.
grep -qx "Exec=$prefix/bin/korvel %f" "$entry" || { cat "$entry"; fail "Exec does not pass the file as %f"; }
grep -qx "MimeType=$type;" "$entry" || fail "the entry does not declare $type"
if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$entry" || fail "desktop-file-validate refuses the entry"
else
  missing="$missing desktop-file-validate"
fi
if command -v update-desktop-database > /dev/null; then
  update-desktop-database "$prefix/share/applications"
  grep -qx "$type=$id.desktop;" "$prefix/share/applications/mimeinfo.cache" ||
    { cat "$prefix/share/applications/mimeinfo.cache"; fail "the desktop's cache does not offer Korvel for $type"; }
else
  missing="$missing update-desktop-database"
fi

# The type: the database made from the definition maps the glob to it, with its comment.
if command -v update-mime-database > /dev/null; then
  XDG_DATA_DIRS="$prefix/share" update-mime-database "$prefix/share/mime" > "$work/mime.log" 2>&1 || { cat "$work/mime.log"; fail "update-mime-database refuses the definition"; }
  [ -s "$work/mime.log" ] && { cat "$work/mime.log"; fail "update-mime-database warns"; }
  grep -q "^[0-9]*:$type:\*\.pdn$" "$prefix/share/mime/globs2" || { cat "$prefix/share/mime/globs2"; fail "*.pdn is not $type"; }
  grep -q "<comment>Checkers game</comment>" "$prefix/share/mime/$type.xml" || fail "the type has no comment"
  grep -qx "$type:application-x-checkers-pdn" "$prefix/share/mime/icons" || fail "the type names no icon"
  grep -qx "$type text/plain" "$prefix/share/mime/subclasses" || fail "the type is not text to a text editor"
else
  missing="$missing update-mime-database"
fi

# AppStream: valid, for the entry and the type, with screenshots that are files of docs/.
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "the metadata names another entry"
grep -q "<mediatype>$type</mediatype>" "$metainfo" || fail "the metadata does not name $type"
shots=$(sed -n 's|.*<image>[^<]*/main/\(docs/[^<]*\)</image>.*|\1|p' "$metainfo")
[ -n "$shots" ] || fail "the metadata has no screenshot from docs/"
for shot in $shots; do
  [ -f "$source/$shot" ] || fail "the screenshot $shot is not in the source"
  [ "$(head -c 8 "$source/$shot" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$shot is no PNG"
done
if command -v appstreamcli > /dev/null; then
  appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate refuses the metadata"
  appstreamcli validate-tree --no-net "$prefix" || fail "appstreamcli validate-tree refuses the install"
else
  missing="$missing appstreamcli"
fi

if [ -n "$missing" ]; then
  echo "SKIP: not installed:$missing (scripts/test installs them); every other check passed"
  exit 77
fi
echo "ok"
