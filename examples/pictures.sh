#!/bin/sh
# The pictures of the example deck's report in docs/: the pages that
# cardtag-table report makes of the example deck, as Debian's Chromium
# shows them, headless, at 1280 pixels wide.
# Usage: pictures.sh CARDTAG-TABLE LEARN.FND DOCS
set -eu
tool=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
table=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
docs=$(cd "$3" && pwd)
examples=$(cd "$(dirname "$0")" && pwd)
chromium=/usr/bin/chromium
[ -x "$chromium" ] || { echo "pictures.sh: no $chromium (apt-get install chromium fonts-dejavu-core)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$examples/payroll.dck" "$table" "$work/"
cd "$work"
# The table of the compare page: XQ_EXECUTE moved before T1_TITLE.
grep -v '^XQ_EXECUTE$' "$examples/names.txt" | sed 's/^T1_TITLE$/XQ_EXECUTE\nT1_TITLE/' >new.txt
"$tool" build new.txt NEW.FND 2>/dev/null
"$tool" report -o payroll.html LEARN.FND payroll.dck
status=0
"$tool" report -o compare.html --compare LEARN.FND NEW.FND payroll.dck || status=$?
[ "$status" -eq 1 ] || { echo "pictures.sh: the compare page found no change" >&2; exit 1; }

# As the browser tests start it: a fresh profile each time, no sandbox of
# its own as root, one pixel a CSS pixel.
shoot() {
  size=$1 picture=$2 page=$3
  profile=$(mktemp -d "$work/profile.XXXXXX")
  rm -f "$docs/$picture"
  set -- --headless --disable-gpu --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync --user-data-dir="$profile" \
    --force-device-scale-factor=1 --hide-scrollbars --window-size="$size" \
    --screenshot="$docs/$picture" "file://$work/$page"
  [ "$(id -u)" -ne 0 ] || set -- --no-sandbox "$@"
  HOME=$profile "$chromium" "$@" >/dev/null 2>&1
  [ -s "$docs/$picture" ] || { echo "pictures.sh: Chromium wrote no $picture" >&2; exit 1; }
  echo "docs/$picture"
}
shoot 1280,800 report.png payroll.html
shoot 1280,1700 report-page.png payroll.html
shoot 1280,800 report-compare.png compare.html
