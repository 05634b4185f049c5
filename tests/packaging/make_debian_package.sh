#!/bin/sh
# Makes the Debian package with cpack from the build folder $1 into the folder $2 (emptied
# first), for the package tests that follow.
set -eu
build=$1 out=$2
rm -rf "$out"
mkdir -p "$out"
cpack -G DEB -B "$out/cpack" --config "$build/CPackConfig.cmake" > "$out/cpack.log" 2>&1 ||
  { cat "$out/cpack.log"; echo "FAIL: cpack -G DEB failed"; exit 1; }
for deb in "$out"/cpack/korvel_*.deb; do
  [ -f "$deb" ] || { ls "$out/cpack"; echo "FAIL: no korvel_*.deb made"; exit 1; }
  mv "$deb" "$out/"
  echo "package: $(basename "$deb")"
done
rm -rf "$out/cpack"
