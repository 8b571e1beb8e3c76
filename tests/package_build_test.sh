#!/bin/sh
# make package for this build, as people run it, for the tests that check
# the package (package_test.sh, lintian_test.sh): its .deb, -dbgsym .deb,
# .buildinfo and .changes in the build, and nothing else of it left there.
#   package_build_test.sh BUILD_DIR
set -eu
build=$(cd "$1" && pwd)
source=$(cd "$(dirname "$0")/.." && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
unset MAKEFLAGS MFLAGS MAKELEVEL

rm -f "$build"/cardtag_*.deb "$build"/cardtag-dbgsym_*.deb "$build"/cardtag_*.buildinfo "$build"/cardtag_*.changes
log="$build/package.log"
make -C "$source" BUILD="$(realpath --relative-to="$source" "$build")" package >"$log" 2>&1 ||
  { tail -n 60 "$log"; fail "make package failed (all of it in $log)"; }
arch=$(dpkg --print-architecture)
version=$("$build/cardtag" --version | sed -n '1s/.* \([0-9][0-9.]*\)$/\1/p')
for f in "cardtag_${version}_$arch.deb" "cardtag-dbgsym_${version}_$arch.deb" \
         "cardtag_${version}_$arch.buildinfo" "cardtag_${version}_$arch.changes"; do
  [ -f "$build/$f" ] || fail "make package made no $f: $(ls "$build")"
done
[ ! -e "$build/package" ] || fail "make package left its copy of the source"
echo "package built: $build/cardtag_${version}_$arch.deb"
