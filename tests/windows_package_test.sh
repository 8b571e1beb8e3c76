#!/bin/sh
# Builds the Windows ZIP and checks it: the files a user needs, programs
# that need no DLL beyond those every Windows has, manuals as plain text.
#   windows_package_test.sh BUILD_DIR OBJDUMP
set -eu
build=$(cd "$1" && pwd)
objdump=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G ZIP >/dev/null) || fail "cpack failed"
zip=$(ls "$build"/cardtag-*-win64.zip)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
(cd "$scratch" && cmake -E tar xf "$zip") || fail "cannot unpack $zip"
top="$scratch/$(basename "$zip" .zip)"
for f in cardtag.exe cardtag-table.exe README.md LICENSE cardtag.txt cardtag-table.txt \
         examples/LEARN.FND examples/payroll.dck examples/names.txt; do
  [ -f "$top/$f" ] || fail "not in the zip: $f"
done
cmp -s "$top/examples/LEARN.FND" "$build/examples/LEARN.FND" || fail "the zip's LEARN.FND differs"
for exe in cardtag.exe cardtag-table.exe; do
  dlls=$("$objdump" -p "$top/$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort)
  for dll in $dlls; do
    case "$dll" in
      kernel32.dll|msvcrt.dll|shell32.dll) ;;
      *) fail "$exe needs $dll" ;;
    esac
  done
done
for page in cardtag cardtag-table; do
  text="$top/$page.txt"
  grep -q "NAME" "$text" || fail "$page.txt has no NAME section"
  if LC_ALL=C grep -q "$(printf '\010')" "$text"; then fail "$page.txt holds overstrikes"; fi
  if grep -q '@[A-Z_]*@' "$text"; then fail "$page.txt holds a placeholder: $(grep '@[A-Z_]*@' "$text")"; fi
  [ "$(LC_ALL=C grep -c "$(printf '\r')\$" "$text")" -eq "$(wc -l < "$text")" ] ||
    fail "$page.txt does not end every line with CR LF"
done
echo "ok: $zip"
