#!/bin/sh
# The manual pages korvel(1) and korvel-tool(1): mandoc's lint and groff's warnings find nothing,
# man renders them without a warning, and each page's COMMANDS section names exactly the commands
# its program lists (a command added to a program and not to its page fails here).
# Arguments: the manual pages' folder, korvel, korvel-tool.
set -eu
pages=$1 korvel=$2 tool=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
skipped=""

# The commands of a page: the first word of every tag in its COMMANDS section.
page_commands() {
  awk '/^\.SH/ { in_commands = ($2 == "COMMANDS") }
       in_commands && tag { sub(/^\.B[IR]? +/, ""); sub(/[ "].*/, ""); gsub(/\\-/, "-"); print; tag = 0; next }
       in_commands && /^\.TP/ { tag = 1 }' "$1" | sort
}

for page in korvel.1 korvel-tool.1; do
  file="$pages/$page"
  [ -f "$file" ] || fail "no $file"
  if command -v mandoc > /dev/null; then
    mandoc -T lint -W warning "$file" > "$work/lint" 2>&1 || true
    [ -s "$work/lint" ] && { cat "$work/lint"; fail "mandoc finds faults in $page"; }
  else
    skipped="$skipped mandoc"
  fi
  if command -v groff > /dev/null; then
    LC_ALL=C.UTF-8 groff -ww -z -b -man "$file" > "$work/groff" 2>&1 || { cat "$work/groff"; fail "groff fails on $page"; }
    [ -s "$work/groff" ] && { cat "$work/groff"; fail "groff warns about $page"; }
  else
    skipped="$skipped groff"
  fi
  if command -v man > /dev/null; then
    MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$file" > "$work/rendered" 2> "$work/man" ||
      { cat "$work/man"; fail "man cannot render $page"; }
    [ -s "$work/man" ] && { cat "$work/man"; fail "man warns about $page"; }
    grep -q "^NAME" "$work/rendered" || fail "$page renders without its NAME section"
  else
    skipped="$skipped man"
  fi
done

# korvel's command words: the lines of the Commands paragraph of its --help.
"$korvel" --help | awk '/^Commands/ { on = 1; next } on && /^$/ { on = 0 } on && /^  [a-z]/ { print $1 }' |
  sort > "$work/korvel-words"
[ "$(wc -l < "$work/korvel-words")" -eq 7 ] || { cat "$work/korvel-words"; fail "korvel --help does not list seven commands"; }
page_commands "$pages/korvel.1" > "$work/korvel-page"
diff "$work/korvel-words" "$work/korvel-page" || fail "korvel.1 and korvel --help name different commands"
# korvel-tool's: the usage lines it prints when called without a command.
"$tool" | awk '/^  [a-z]/ { print $1 }' | sort > "$work/tool-words" || true
[ -s "$work/tool-words" ] || fail "korvel-tool lists no commands"
page_commands "$pages/korvel-tool.1" > "$work/tool-page"
diff "$work/tool-words" "$work/tool-page" || fail "korvel-tool.1 and korvel-tool name different commands"

if [ -n "$skipped" ]; then
  # Every check this machine can run passed; the missing linters are named, and nothing passes
  # for them.
  echo "SKIP: not installed:$skipped (scripts/test installs them)"
  exit 77
fi
echo "ok"
