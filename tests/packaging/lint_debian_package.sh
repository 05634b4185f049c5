#!/bin/sh
# lintian on the Debian package in the folder $1: no error and no warning. The informational tags
# that remain are listed (docs/packaging.md says why each stays) and fail nothing.
set -eu
packages=$1
if ! command -v lintian > /dev/null; then
  echo "SKIP: lintian is not installed (scripts/test installs it)"
  exit 77
fi
deb=$(ls "$packages"/korvel_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { echo "FAIL: no korvel_*.deb in $packages"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# lintian's own exit code is 0 for warnings too: the tags are read instead.
lintian --pedantic --display-info --no-tag-display-limit "$deb" > "$work/tags" 2> "$work/errors" ||
  { grep -q '^[EW]: ' "$work/tags" || { cat "$work/errors"; echo "FAIL: lintian did not run"; exit 1; }; }
cat "$work/tags"
if grep -q '^[EWP]: ' "$work/tags"; then
  echo "FAIL: lintian reports errors, warnings or pedantic tags"
  exit 1
fi
echo "ok: $(grep -c '^I: ' "$work/tags" || true) informational tags"
