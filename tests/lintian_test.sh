#!/bin/sh
# lintian --pedantic on the .changes make package wrote, and so on both its
# packages: no tag at all, of any level, but those debian/'s overrides
# override, each of which is used; skipped (77) without lintian.
#   lintian_test.sh BUILD_DIR
set -eu
build=$(cd "$1" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
if ! command -v lintian >/dev/null; then
  echo "SKIP: lintian is not installed (Debian package lintian)"
  exit 77
fi
version=$("$build/cardtag" --version | sed -n '1s/.* \([0-9][0-9.]*\)$/\1/p')
changes="$build/cardtag_${version}_$(dpkg --print-architecture).changes"
[ -f "$changes" ] || fail "no $changes: make package first (package_build_test.sh)"
# lintian says on standard error that it runs as root.
report=$(lintian --pedantic --display-info --display-experimental --show-overrides "$changes" 2>/dev/null) ||
  fail "lintian failed: $report"
printf '%s\n' "$report"
printf '%s\n' "$report" | grep -q '^O: cardtag: spelling-error-in-binary ' ||
  fail "lintian did not check the .deb: no override of its shown"
tags=$(printf '%s\n' "$report" | grep -v -e '^O: ' -e '^N: ' || :)
[ -z "$tags" ] || fail "lintian reports tags beyond debian/'s overrides: $tags"
echo "lintian test passed"
