#!/bin/sh
# Installs into a scratch DESTDIR and runs the installed cardtag from another
# directory; with "deb", also builds the package and compares its files with
# the installed ones.
#   install_test.sh BUILD_DIR [deb]
set -eu
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$scratch/dest" cmake --install "$build" --prefix /usr >/dev/null
root="$scratch/dest/usr"
for f in bin/cardtag bin/cardtag-table share/cardtag/examples/LEARN.FND \
         share/cardtag/examples/payroll.dck share/man/man1/cardtag.1 share/man/man1/cardtag-table.1; do
  [ -f "$root/$f" ] || fail "not installed: $f"
done
for page in "$root"/share/man/man1/*.1; do
  warnings=$(groff -ww -z -man "$page" 2>&1) || fail "groff failed on $page"
  [ -z "$warnings" ] || fail "groff warns on $page: $warnings"
done

# The installed binary, found through PATH in the host form, from elsewhere.
mkdir "$scratch/work" "$scratch/reference"
cp "$root/share/cardtag/examples/payroll.dck" "$scratch/work/"
(cd "$scratch/work" && env -i PATH="$root/share/cardtag/examples:/usr/bin:/bin" \
   "$root/bin/cardtag" payroll.dck payroll >/dev/null) || fail "installed cardtag failed"
cp "$root/share/cardtag/examples/payroll.dck" "$build/examples/LEARN.FND" "$scratch/reference/"
(cd "$scratch/reference" && "$build/cardtag" payroll.dck payroll >/dev/null) || fail "build/cardtag failed"
cmp "$scratch/work/PAYROLL.LRN" "$scratch/reference/PAYROLL.LRN" || fail "outputs differ"
[ -s "$scratch/work/PAYROLL.LRN" ] || fail "empty output"

if [ "${2:-}" = deb ]; then
  (cd "$scratch" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/pkg" >/dev/null) \
    || fail "cpack failed"
  deb=$(ls "$scratch"/pkg/*.deb)
  dpkg-deb -x "$deb" "$scratch/unpacked"
  (cd "$scratch/dest" && find . -type f | sort) >"$scratch/installed.txt"
  (cd "$scratch/unpacked" && find . -type f | sort) >"$scratch/packaged.txt"
  diff "$scratch/installed.txt" "$scratch/packaged.txt" || fail "package files differ"
  while read -r f; do
    cmp "$scratch/dest/$f" "$scratch/unpacked/$f" || fail "package file differs: $f"
  done <"$scratch/installed.txt"
  dpkg-deb -f "$deb" Package Version Depends | grep -q '^Depends: .*libc6' || fail "no Depends"
fi
echo "install test passed"
