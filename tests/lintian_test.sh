#!/bin/sh
# lintian --fail-on error,warning passes on the package, and a hardened build
# draws none of its hardening tags; skipped (77) without lintian.
#   lintian_test.sh BUILD_DIR
. "$(dirname "$0")/install_lib.sh"
if ! command -v lintian >/dev/null; then
  echo "SKIP: lintian is not installed (Debian package lintian)"
  exit 77
fi
build_package
report=$(lintian --display-info --fail-on error,warning "$deb" 2>&1) || fail "lintian:
$report"
echo "$report"
if hardened && echo "$report" | grep -q 'hardening-'; then
  fail "lintian finds hardening missing"
fi
echo "lintian test passed"
