#!/bin/sh
# Builds the Windows ZIP and checks it: the files a user needs, programs
# that need no DLL beyond those every Windows has, the readme and manuals as
# plain text in their Windows form, and every command they give typed as it
# stands into cmd.exe in the unpacked folder (under Wine, the EMULATOR).
#   windows_package_test.sh BUILD_DIR OBJDUMP EMULATOR...
set -eu
build=$(cd "$1" && pwd)
objdump=$2
shift 2
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G ZIP >/dev/null) || fail "cpack failed"
zip=$(ls "$build"/cardtag-*-win64.zip)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
(cd "$scratch" && cmake -E tar xf "$zip") || fail "cannot unpack $zip"
top="$scratch/$(basename "$zip" .zip)"
for f in cardtag.exe cardtag-table.exe README.txt LICENSE.txt cardtag.txt cardtag-table.txt \
         examples/LEARN.FND examples/payroll.dck examples/names.txt; do
  [ -f "$top/$f" ] || fail "not in the zip: $f"
done
cmp -s "$top/examples/LEARN.FND" "$build/examples/LEARN.FND" || fail "the zip's LEARN.FND differs"
sed 's/$/\r/' "$(dirname "$0")/../LICENSE" | cmp -s - "$top/LICENSE.txt" || fail "LICENSE.txt is not LICENSE with CR LF"
for exe in cardtag.exe cardtag-table.exe; do
  dlls=$("$objdump" -p "$top/$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort)
  for dll in $dlls; do
    case "$dll" in
      kernel32.dll|msvcrt.dll|shell32.dll) ;;
      *) fail "$exe needs $dll" ;;
    esac
  done
done
for text in README.txt cardtag.txt cardtag-table.txt; do
  grep -q "NAME\|cardtag for Windows" "$top/$text" || fail "$text has no title"
  if LC_ALL=C grep -q "$(printf '\010')" "$top/$text"; then fail "$text holds overstrikes"; fi
  [ "$(LC_ALL=C grep -c "$(printf '\r')\$" "$top/$text")" -eq "$(wc -l < "$top/$text")" ] ||
    fail "$text does not end every line with CR LF"
  for linux in apt-get /usr/share flock SIGTERM SIGHUP 'man cardtag'; do
    if grep -q -- "$linux" "$top/$text"; then fail "$text describes Linux: $linux"; fi
  done
  if grep -q '@[A-Z_]*@' "$top/$text"; then fail "$text holds a placeholder: $(grep '@[A-Z_]*@' "$top/$text")"; fi
done
grep -q LockFileEx "$top/cardtag.txt" || fail "cardtag.txt is not the Windows form"

# --help names the manual that is in the zip.
(cd "$top" && "$@" cardtag.exe --help >"$scratch/help" 2>&1) || fail "cardtag.exe --help failed"
manual=$(sed -n 's/^The manual: \([^ ,]*\).*/\1/p' "$scratch/help" | tr -d '\r')
[ -n "$manual" ] && [ -f "$top/$manual" ] || fail "--help names a manual the zip lacks: '$manual'"

# The commands of the readme and of the manuals' examples ("> " lines),
# each text's in order in a fresh copy of the unpacked folder, as one batch
# file; each must succeed unless it says what to do when it does not (||).
for text in README.txt cardtag.txt cardtag-table.txt; do
  work="$scratch/run-$text"
  cp -r "$top" "$work"
  sed -n 's/\r$//; s/^ *> //p' "$top/$text" >"$scratch/commands"
  [ -s "$scratch/commands" ] || fail "$text gives no command"
  # (%~dp0 is the batch file's own folder, whatever the commands' cd; the
  # "s" keeps a status of 1 or 2 from reading as a handle number.)
  {
    printf '@echo off\r\n'
    while IFS= read -r command; do
      printf '%s\r\necho s%%ERRORLEVEL%%>>"%%~dp0statuses.txt"\r\n' "$command"
    done <"$scratch/commands"
  } >"$work/run.bat"
  (cd "$work" && "$@" cmd /c run.bat >"$scratch/out" 2>&1 </dev/null) || true
  [ -f "$work/statuses.txt" ] && [ "$(wc -l <"$work/statuses.txt")" -eq "$(wc -l <"$scratch/commands")" ] ||
    fail "$text: not every command ran
$(cat "$scratch/out")"
  tr -d 's\r' <"$work/statuses.txt" | paste -d ' ' - "$scratch/commands" | while read -r status command; do
    case "$status:$command" in
      0:*|*"||"*) ;;
      *) fail "$text: exit status $status from: $command
$(cat "$scratch/out")" ;;
    esac
  done
done
lines=$(tr -cd '\n' <"$top/examples/payroll.dck" | wc -c)
[ "$(wc -c <"$scratch/run-README.txt/examples/PAYROLL.LRN")" -eq $((lines * 100)) ] ||
  fail "the readme's first conversion did not give PAYROLL.LRN"
echo "ok: $zip"
