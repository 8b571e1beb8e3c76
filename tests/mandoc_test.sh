#!/bin/sh
# Both manual pages clean under mandoc -Tlint; skipped (77) without mandoc.
#   mandoc_test.sh SOURCE_DIR
set -eu
if ! command -v mandoc >/dev/null; then
  echo "SKIP: mandoc is not installed (Debian package mandoc)"
  exit 77
fi
status=0
for page in "$1"/man/*.1; do
  mandoc -Tlint "$page" || status=1
done
[ $status -eq 0 ] || { echo "FAIL: mandoc -Tlint reports the lines above" >&2; exit 1; }
echo "mandoc test passed"
