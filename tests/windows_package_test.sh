#!/bin/sh
# Builds the Windows ZIP and checks it: the files a user needs, programs
# that need no DLL beyond those every Windows has, the readme and manuals as
# plain text in their Windows form, and every command they give typed as it
# stands into cmd.exe in a fresh unpacking (under Wine, the EMULATOR).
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
# Stripped, as the Debian package's programs are, and each with a version
# resource that names the zip's version (what Explorer's Properties show)
# and the licence's holder, and an application manifest that asks for no
# more rights than its user's and names the Windows it was written for.
version=$(basename "$zip" | sed 's/^cardtag-\(.*\)-win64\.zip$/\1/')
copyright=$(head -n 1 "$(dirname "$0")/../LICENSE")
holder=$(printf '%s\n' "$copyright" | sed -n 's/^Copyright [0-9, -]* //p')
[ -n "$holder" ] || fail "LICENSE does not begin with Copyright YEAR HOLDER: $copyright"
for exe in cardtag.exe cardtag-table.exe; do
  strings -el "$top/$exe" >"$scratch/strings-$exe"
  grep -A1 -x LegalCopyright "$scratch/strings-$exe" | grep -qxF "$copyright" ||
    fail "$exe has no LegalCopyright $copyright"
  grep -A1 -x CompanyName "$scratch/strings-$exe" | grep -qxF "$holder" ||
    fail "$exe has no CompanyName $holder"
  "$objdump" -p "$top/$exe" | grep -q 'Entry: ID: 0x000018' || fail "$exe has no manifest resource"
  strings "$top/$exe" >"$scratch/manifest-$exe"
  grep -qF '<requestedExecutionLevel level="asInvoker"' "$scratch/manifest-$exe" ||
    fail "$exe's manifest does not run it as its invoker"
  grep -qF '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>' "$scratch/manifest-$exe" ||
    fail "$exe's manifest names no Windows 10 and 11"
done
for exe in cardtag.exe cardtag-table.exe; do
  if "$objdump" -h "$top/$exe" | grep -q '\.debug'; then fail "$exe keeps its debug sections"; fi
  strings -el "$top/$exe" >"$scratch/strings"
  for field in FileVersion ProductVersion; do
    grep -A1 -x "$field" "$scratch/strings" | grep -qx "$version" || fail "$exe has no $field $version"
  done
  grep -A1 -x ProductName "$scratch/strings" | grep -qx cardtag || fail "$exe has no ProductName"
  grep -A1 -x FileDescription "$scratch/strings" | grep -q "^${exe%.exe}: " ||
    fail "$exe has no FileDescription"
done
for exe in cardtag.exe cardtag-table.exe; do
  dlls=$("$objdump" -p "$top/$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort)
  for dll in $dlls; do
    case "$dll" in
      kernel32.dll|msvcrt.dll|shell32.dll) ;;
      *) fail "$exe needs $dll" ;;
    esac
  done
done
# Every text fits a console of 80 columns, and ends its lines as Notepad
# and type expect.
for text in README.txt LICENSE.txt cardtag.txt cardtag-table.txt examples/names.txt; do
  wide=$(tr -d '\r' <"$top/$text" | awk 'length($0) > 80')
  [ -z "$wide" ] || fail "$text has lines wider than 80 columns:
$wide"
  [ "$(LC_ALL=C grep -c "$(printf '\r')\$" "$top/$text")" -eq "$(wc -l < "$top/$text")" ] ||
    fail "$text does not end every line with CR LF"
done
for text in README.txt cardtag.txt cardtag-table.txt; do
  grep -q "NAME\|cardtag for Windows" "$top/$text" || fail "$text has no title"
  if LC_ALL=C grep -q "$(printf '\010')" "$top/$text"; then fail "$text holds overstrikes"; fi
  for linux in apt-get /usr/share flock SIGTERM SIGHUP 'man cardtag' unix2dos POSIX GNU \
               'No space left'; do
    if grep -q -- "$linux" "$top/$text"; then fail "$text describes Linux: $linux"; fi
  done
  if grep -q '@[A-Z_]*@' "$top/$text"; then fail "$text holds a placeholder: $(grep '@[A-Z_]*@' "$top/$text")"; fi
done
grep -q LockFileEx "$top/cardtag.txt" || fail "cardtag.txt is not the Windows form"

# --help names the manual that is in the zip.
(cd "$top" && "$@" cardtag.exe --help >"$scratch/help" 2>&1) || fail "cardtag.exe --help failed"
manual=$(sed -n 's/^The manual: \([^ ,]*\).*/\1/p' "$scratch/help" | tr -d '\r')
[ -n "$manual" ] && [ -f "$top/$manual" ] || fail "--help names a manual the zip lacks: '$manual'"

# The readme's advice for a deck saved as UTF-8 is what cardtag.exe gives
# for one (PowerShell, which Wine lacks, is not run).
advice=$(tr -d '\r' <"$top/README.txt" | sed -n 's/^ *\(Get-Content -Encoding [^ ]* DECK .*\)$/\1/p')
[ -n "$advice" ] || fail "README.txt gives no advice for a UTF-8 deck"
printf '\357\273\277CI\r\n' >"$top/examples/bom.dck"
(cd "$top/examples" && "$@" ../cardtag.exe bom.dck bom >/dev/null 2>"$scratch/bom" </dev/null) ||
  fail "cardtag.exe failed on a deck with a byte-order mark: $(cat "$scratch/bom")"
grep -qF "in PowerShell, $(printf '%s' "$advice" | sed 's/DECK/bom.dck/'))" "$scratch/bom" ||
  fail "README.txt's advice ($advice) is not cardtag.exe's: $(cat "$scratch/bom")"
rm -f "$top/examples/bom.dck" "$top/examples/BOM.LRN"
# And its words for UTF-16, little-endian as Windows saves it and
# big-endian, are the encodings cardtag.exe names in that advice.
for order in 'Unicode C\000I\000\r\000\n\000' 'BigEndianUnicode \000C\000I\000\r\000\n'; do
  encoding=${order%% *}
  tr -d '\r' <"$top/README.txt" | tr '\n' ' ' | grep -qE "(-Encoding|\() ?$encoding " ||
    fail "README.txt does not name $encoding for UTF-16"
  printf "${order#* }" >"$top/examples/wide.dck"
  (cd "$top/examples" && "$@" ../cardtag.exe wide.dck wide >/dev/null 2>"$scratch/wide" </dev/null) ||
    fail "cardtag.exe failed on a UTF-16 deck: $(cat "$scratch/wide")"
  grep -qF "in PowerShell, $(printf '%s' "$advice" | sed "s/UTF8/$encoding/; s/DECK/wide.dck/"))" "$scratch/wide" ||
    fail "README.txt's advice with $encoding is not cardtag.exe's: $(cat "$scratch/wide")"
  rm -f "$top/examples/wide.dck" "$top/examples/WIDE.LRN"
done

# The commands of the readme and of the manuals' examples, each text's in
# order in a fresh unpacking, typed as they stand into cmd.exe. A command
# is an indented line that starts with cd, set or one of the programs: from
# 4 columns in the readme, from 10 in a manual (its examples stand 3 into
# its 7-column body, so that no line of text is taken for one). No line
# may begin with a prompt: copied, cmd would take its ">" as a redirection.
# The unpacking lies where the readme's example puts it, the Downloads
# folder of the profile, and the commands may make only the files the text
# says they make.
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }
expected_README_txt='examples/PAYROLL.LRN examples/PAYROLL.HTML'
expected_cardtag_txt='PAYROLL.LRN examples/PAYROLL.LRN'
expected_cardtag_table_txt='examples/NEW.FND'
for text in README.txt cardtag.txt cardtag-table.txt; do
  if tr -d '\r' <"$top/$text" | grep -nE '^ *(>|[A-Za-z]:\\[^ ]*>)'; then
    fail "$text shows a command after a prompt, which cmd takes for a redirection"
  fi
  case $text in README.txt) indent=4 ;; *) indent=10 ;; esac
  tr -d '\r' <"$top/$text" | grep -E "^ {$indent,}(cd|set|(\.\.\\\\)?cardtag(-table)?) " |
    sed 's/^ *//' >"$scratch/commands"
  [ -s "$scratch/commands" ] || fail "$text gives no command"
  profile="$scratch/profile-$text"
  mkdir -p "$profile/Downloads"
  (cd "$profile/Downloads" && cmake -E tar xf "$zip") || fail "cannot unpack $zip"
  work="$profile/Downloads/$(basename "$zip" .zip)"
  (cd "$work" && find . -type f | sort) >"$scratch/before"
  # The batch file lies outside the unpacked folder, and so do the statuses
  # (%~dp0 is its own folder, whatever the commands' cd; the "s" keeps a
  # status of 1 or 2 from reading as a handle number).
  bat="$scratch/bat-$text"
  mkdir -p "$bat"
  {
    printf '@echo off\r\nset USERPROFILE=%s\r\n' "$(winpath "$profile")"
    while IFS= read -r command; do
      printf '%s\r\necho s%%ERRORLEVEL%%>>"%%~dp0statuses.txt"\r\n' "$command"
    done <"$scratch/commands"
  } >"$bat/run.bat"
  (cd "$work" && "$@" cmd /c "$(winpath "$bat/run.bat")" >"$scratch/out" 2>&1 </dev/null) || true
  [ -f "$bat/statuses.txt" ] && [ "$(wc -l <"$bat/statuses.txt")" -eq "$(wc -l <"$scratch/commands")" ] ||
    fail "$text: not every command ran
$(cat "$scratch/out")"
  tr -d 's\r' <"$bat/statuses.txt" | paste -d ' ' - "$scratch/commands" | while read -r status command; do
    case "$status:$command" in
      0:*|*"||"*) ;;
      *) fail "$text: exit status $status from: $command
$(cat "$scratch/out")" ;;
    esac
  done
  eval "expected=\$expected_$(echo "$text" | tr .- __)"
  { cat "$scratch/before"; for f in $expected; do echo "./$f"; done; } | sort >"$scratch/wanted"
  (cd "$work" && find . -type f | sort) | diff "$scratch/wanted" - >"$scratch/diff" ||
    fail "$text: its commands did not make just $expected:
$(cat "$scratch/diff")
$(cat "$scratch/out")"
done
lines=$(tr -cd '\n' <"$top/examples/payroll.dck" | wc -c)
[ "$(wc -c <"$scratch/profile-README.txt/Downloads/$(basename "$zip" .zip)/examples/PAYROLL.LRN")" -eq $((lines * 100)) ] ||
  fail "the readme's first conversion did not give PAYROLL.LRN"
echo "ok: $zip"
