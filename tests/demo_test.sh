#!/bin/sh
# make demo from the source folder, as a newcomer runs it: the example's
# screen and output, none of make's or the build's lines, and no line wider
# than an 80-column terminal.
#   demo_test.sh BUILD_DIR
set -eu
build=$(cd "$1" && pwd)
source=$(cd "$(dirname "$0")/.." && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }

# A make inside ctest must not join the jobserver of a make around it.
unset MAKEFLAGS MFLAGS MAKELEVEL
out=$(cd "$source" && make BUILD="$build" demo 2>&1) || fail "make demo failed:
$out"
printf '%s\n' "$out"
for want in 'cardtag alone (make builds the rest, and the tests)...' '$ cp examples/payroll.dck examples/LEARN.FND .' \
            '$ cardtag payroll.dck payroll' '(exit status 0)' 'LINE:     20  CARD: EN   ERRS:      2' \
            'JB_JOB         012$'; do
  printf '%s\n' "$out" | grep -qF -- "$want" || fail "make demo does not show: $want"
done
chatter=$(printf '%s\n' "$out" | grep -E '^(g?make|cmake|\[ *[0-9]+%\]|-- )' || true)
[ -z "$chatter" ] || fail "make demo shows the build's lines: $chatter"
wide=$(printf '%s\n' "$out" | LC_ALL=C.UTF-8 grep -E '^.{81}' || true)
[ -z "$wide" ] || fail "wider than 80 columns: $wide"
# README's line that tries cardtag from the build tree, as typed, in a copy
# of the source's examples beside the build.
line='cd examples && ../build/cardtag payroll.dck payroll'
grep -qxF "    $line" "$source/README.md" || fail "README.md no longer shows: $line"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
cp -R "$source/examples" "$tree/examples"
cp "$source/.gitignore" "$tree/.gitignore"
ln -s "$build" "$tree/build"
git init -q "$tree" || fail "git init failed in $tree"
untracked() { git -C "$tree" ls-files --others --exclude-standard -- examples; }
before=$(untracked)
(cd "$tree" && sh -c "$line" >/dev/null 2>&1 </dev/null) || fail "README's line failed: $line"
[ "$(wc -c <"$tree/examples/PAYROLL.LRN")" -eq 2000 ] || fail "README's line wrote no 20-line PAYROLL.LRN"
# What it writes in a checkout is no file git would show as untracked.
[ "$(untracked)" = "$before" ] || fail "README's line leaves files git does not ignore:
$(untracked)"
echo "demo test passed"
