#!/bin/sh
# Converts the example deck in a scratch directory and shows the result.
# Usage: demo.sh CARDTAG LEARN.FND
set -e
binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
examples=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$examples/payroll.dck" "$2" "$work/"
cd "$work"
echo "\$ cardtag payroll.dck payroll"
status=0
"$binary" payroll.dck payroll || status=$?
echo "(exit status $status)"
echo
echo "PAYROLL.LRN, one line per card; columns 81 to 98 hold the tag, CR LF shown as \$:"
sed -e 's/\r$/$/' PAYROLL.LRN
