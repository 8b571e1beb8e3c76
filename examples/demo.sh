#!/bin/sh
# Converts the example deck in a scratch directory and shows the result in
# 80 columns.
# Usage: demo.sh CARDTAG LEARN.FND
set -e
binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
examples=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$examples/payroll.dck" "$2" "$work/"
cd "$work"
echo
echo "cardtag reads its card-type table LEARN.FND from the folder it runs in (or"
echo "from PATH), so the demo copies the example deck and the example table into"
echo "a scratch folder, as you would beside your own deck:"
echo "\$ cp examples/payroll.dck examples/LEARN.FND ."
echo "\$ cardtag payroll.dck payroll"
status=0
"$binary" payroll.dck payroll || status=$?
echo "(exit status $status)"
echo
lines=$(wc -l <PAYROLL.LRN)
bytes=$(wc -c <PAYROLL.LRN)
echo "PAYROLL.LRN: $lines lines, $bytes bytes. Each line: the card in columns 1 to"
echo "80 (its first 40 shown), the tag in 81 to 98, then CR LF (shown as \$):"
LC_ALL=C awk '{ sub(/\r$/, "$"); printf "%-40s ...  %s\n", substr($0, 1, 40), substr($0, 81) }' PAYROLL.LRN
