#!/bin/sh
# README.md as a newcomer's page: short enough to read in five minutes, its
# links and those of docs/ leading to files that are there, and its quick
# start installing what the advice the programs give calls.
#   readme_test.sh SOURCE_DIR
set -eu
source=$(cd "$1" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
readme="$source/README.md"

lines=$(wc -l <"$readme")
[ "$lines" -le 200 ] || fail "README.md has $lines lines; the reference belongs in docs/ or man/"

# Every relative link, from the page that holds it.
for page in "$readme" "$source"/docs/*.md; do
  for target in $(grep -o '](\([^)#:]*\))' "$page" | sed 's/^](\(.*\))$/\1/'); do
    [ -e "$(dirname "$page")/$target" ] || fail "${page#"$source"/} links to $target, which is not there"
  done
done

# The package line, and the command the deck's notes advise for Unix line
# ends: the package that holds it must be on the line.
install=$(grep -E '^    .*apt-get install' "$readme" | head -n 1)
[ -n "$install" ] || fail "README.md shows no apt-get install line"
for command in unix2dos iconv; do
  path=$(command -v "$command") || fail "$command is not installed here, so its package is unknown"
  package=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null | head -n 1 | cut -d: -f1) ||
    fail "no Debian package holds $path"
  case "$package" in
    libc-bin|libc6) continue ;;  # on every Debian system
  esac
  printf '%s\n' "$install" | tr ' ' '\n' | grep -qxF "$package" ||
    fail "the quick start does not install $package, which gives $command"
done
echo "readme test passed"
