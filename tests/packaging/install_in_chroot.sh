#!/bin/sh
# The Debian package in the folder $1 installed with apt-get onto a fresh Debian 12 made by
# debootstrap: apt pulls in every package it needs, and the installed programs run there (the
# window too, drawn off screen). It needs root, debootstrap and Debian's mirror; without one of
# them it skips (exit 77) and says which.
set -eu
packages=$1
mirror=${KORVEL_DEBIAN_MIRROR:-http://deb.debian.org/debian}
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
[ "$(id -u)" -eq 0 ] || skip "a chroot needs root"
command -v debootstrap > /dev/null || skip "debootstrap is not installed (scripts/test installs it)"
deb=$(ls "$packages"/korvel_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no korvel_*.deb in $packages"

work=$(mktemp -d)
# Nothing is mounted into the chroot, so removing it is all the cleaning there is.
trap 'rm -rf "$work"' EXIT
root="$work/root"
if ! timeout 1500 debootstrap --variant=minbase bookworm "$root" "$mirror" > "$work/debootstrap.log" 2>&1; then
  if grep -q "Failed getting release file\|Temporary failure resolving\|Could not resolve\|Connection refused\|Network is unreachable" \
       "$work/debootstrap.log"; then
    tail -n 3 "$work/debootstrap.log"
    skip "Debian's mirror $mirror cannot be reached"
  fi
  tail -n 20 "$work/debootstrap.log"
  fail "debootstrap failed"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"
name=$(basename "$deb")
if ! { chroot "$root" apt-get update -qq &&
       DEBIAN_FRONTEND=noninteractive chroot "$root" apt-get install -y -qq --no-install-recommends "/tmp/$name"; } \
     > "$work/apt.log" 2>&1; then
  tail -n 30 "$work/apt.log"
  fail "apt-get install ./$name failed on a fresh Debian 12"
fi
echo "installed with $(grep -c '^Setting up' "$work/apt.log") packages"
chroot "$root" dpkg-query -W -f='${Status}\n' korvel | grep -qx "install ok installed" || fail "korvel is not installed"

chroot "$root" /usr/games/korvel --version | head -n 1 | grep -q "^Korvel Checkers " || fail "korvel --version does not run"
chroot "$root" /usr/games/korvel-tool perft 3 | grep -q "^leaves 302 " || fail "korvel-tool perft 3 does not count 302"
# The window, off screen: the engine starts, the first status text is written, then it is ended.
chroot "$root" env QT_QPA_PLATFORM=offscreen KORVEL_STATUS_FILE=/tmp/status HOME=/tmp \
  timeout 60 /usr/games/korvel > "$work/window.log" 2>&1 &
window=$!
tries=0
until grep -q "Neural Nets : 9" "$root/tmp/status" 2>/dev/null; do
  tries=$((tries + 1))
  if [ "$tries" -gt 100 ] || ! kill -0 "$window" 2>/dev/null; then
    kill "$window" 2>/dev/null || true
    cat "$work/window.log"
    fail "the installed window did not start"
  fi
  sleep 0.5
done
kill "$window" 2>/dev/null || true
wait "$window" 2>/dev/null || true
echo "ok"
