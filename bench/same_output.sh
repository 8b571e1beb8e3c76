#!/usr/bin/env bash
# Runs two builds of cardtag on the same decks and tables and says where
# they differ: the .LRN, standard output (the screen), standard error and
# the exit status.  For a change meant to make the program faster and
# nothing else: REFERENCE is a build of the code before it.
#
#   same_output.sh REFERENCE CARDTAG [BENCH_DATA]
#
# The decks are made here (edge cases of the deck reader, the card image
# and the rules) beside every deck and table of `make bench` found under
# BENCH_DATA (build/bench-data; run make bench first to have them all).
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: same_output.sh REFERENCE CARDTAG [BENCH_DATA]" >&2; exit 2; }
reference=$(realpath "$1")
candidate=$(realpath "$2")
bench=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cases=0
differ=0

# A definitions file of the names given, each ended by a NUL: the 80-byte
# header with the name block at 80.
table() {
  local out=$1 block
  shift
  block=$work/block
  : >"$block"
  for name in "$@"; do printf '%s\0' "$name" >>"$block"; done
  local size
  size=$(stat -c %s "$block")
  {
    head -c 72 /dev/zero
    printf "\\x50\\x00\\x00\\x00"
    printf "\\x$(printf %02x $((size & 255)))\\x$(printf %02x $((size >> 8 & 255)))"
    printf "\\x$(printf %02x $((size >> 16 & 255)))\\x00"
    cat "$block"
  } >"$out"
}

# One run of each build in a folder of its own; what differs is shown.
compare() {
  local what=$1 deck=$2 learn=$3
  cases=$((cases + 1))
  for side in reference candidate; do
    local dir=$work/$side binary
    [ $side = reference ] && binary=$reference || binary=$candidate
    rm -rf "$dir" && mkdir "$dir"
    ln -s "$deck" "$dir/DECK" && cp "$learn" "$dir/LEARN.FND"
    local status=0
    (cd "$dir" && PATH=/nonexistent "$binary" DECK out </dev/null >stdout 2>stderr) || status=$?
    echo "$status" >"$dir/status"
    [ -e "$dir/OUT.LRN" ] || : >"$dir/OUT.LRN"
  done
  local part
  for part in OUT.LRN stdout stderr status; do
    if ! cmp -s "$work/reference/$part" "$work/candidate/$part"; then
      differ=$((differ + 1))
      echo "DIFFERS: $what: $part"
      cmp "$work/reference/$part" "$work/candidate/$part" | head -3 || true
      return
    fi
  done
}

tables=$work/tables
decks=$work/decks
mkdir -p "$tables" "$decks"

# Tables: the assigned names and a few keys, in key order and out of it;
# keys that are prefixes of each other, stand twice, hold a space or are
# longer than 16 characters; names a list quotes; an assigned name missing.
std=('*' '*FIX' '*FREE' 'ASCII_LINE' 'BLANK_LINE' 'CI' 'ER')
table "$tables/plain.fnd" "${std[@]}" 'AB_CARD' 'ABC_CARD' 'B_CARD' 'XY_CARD'
table "$tables/unsorted.fnd" 'XY_CARD' "${std[@]}" 'B_2' 'AB_CARD' 'A_CARD' 'B_1' 'AB_TWICE' 'C'
table "$tables/prefixes.fnd" "${std[@]}" 'A_1' 'AB_2' 'ABC_3' 'ABCD_4' 'ABCDE_5' 'ABCDEF_6' \
  'ABCDEFG_7' 'ABCDEFGH_8' 'ABCDEFGHI_9' 'ABCDEFGHIJ_10' 'ABCDEFGHIJK_11' 'ABCDEFGHIJKL_12' \
  'ABCDEFGHIJKLM_13' 'ABCDEFGHIJKLMN_14' 'ABCDEFGHIJKLMNO_15' 'ABCDEFGHIJKLMNOP_16' 'CIX_CARD'
table "$tables/spaces.fnd" "${std[@]}" 'A B_SPACED' 'A_CARD' 'AB CD_X' 'Z_LAST'
table "$tables/long.fnd" "${std[@]}" 'ABCDEFGHIJKLMNOPQRST_LONG' 'ABCDEFGHIJKLMNOPQ_SEVENTEEN' 'AB_SHORT'
table "$tables/quoted.fnd" "${std[@]}" 'A_x,y' 'A_"q"' 'A_b\s' $'A_\xe9t\xe9' 'A_with space' 'A' 'AA_'
table "$tables/missing.fnd" '*' '*FIX' '*FREE' 'AB_CARD' 'CI_CARD' 'CI'
table "$tables/emptykey.fnd" "${std[@]}" '_ALL' 'AB_CARD'
table "$tables/single.fnd" 'AB_CARD'
table "$tables/lowbytes.fnd" "${std[@]}" $'\x01_CTRL' $'\x7f_DEL' $'\xff_HIGH' '!_BANG' '~_TILDE'
table "$tables/none.fnd"

# Decks: lines of every length around the card image's pieces, blank ones,
# the format switches, the tie rules, line ends of every kind, NULs, Ctrl-Z,
# a deck without a last line end, and lines longer than a read block.
{
  for n in 0 1 2 3 7 8 14 15 16 17 30 31 32 33 47 48 63 64 65 79 80 81 96 97 98 99 100 150; do
    printf 'AB%*s\r\n' "$n" '' | tr ' ' 'x'
    printf '%*s\r\n' "$n" ''
    printf '%*sZ\r\n' "$n" ''
  done
  printf '\r\n \r\n  AB\r\nAB 1\r\nAB  2\r\nABC 3\r\nABCD\r\nB\r\nBB\r\nXY 1 2 3\r\nxy lower\r\n'
  printf '*FREE\r\nAB free\r\n\r\nER\r\nAB fixed\r\n*FREE x\r\nCI 1\r\n*FIX\r\n*FREEDOM\r\n*FIXED\r\nERR\r\n'
  printf 'CI 1 2\r\nCIX 9\r\n* comment\r\n*\r\n*A\r\nC\r\nCI\r\nA\r\nAA\r\nA B\r\nA BC\r\nAB CD\r\nAB C\r\n'
  printf 'ABCDEFGHIJKLMNOP 1\r\nABCDEFGHIJKLMNOPQRST 2\r\nABCDEFGHIJKLMNOPQ\r\nABCDEFGHIJKLMNOPQRSTUV\r\n'
  printf 'AB\x00CD\r\n\x00\x00AB\r\nA\x00\r\n\x00\r\nAB\nCD\r\nAB\n\r\nAB\r\r\nAB\rCD\r\nAB\x0bC\x0cD\r\n'
  printf '\xe9t\xe9\r\nAB \xff\x01\x7f\r\n\t\tAB\r\n\x01_x\r\n\x7f\r\n\xff\xfe\r\n!!\r\n~~~\r\nZ\r\n'
  printf 'AB last line without its end'
} >"$decks/edges"
printf 'AB 1\r\nAB 2\r\n\x1aAB after Ctrl-Z\r\n' >"$decks/ctrlz"
printf 'AB 1\r\n\x00\x00\x00' >"$decks/trailingnuls"
head -c 4096 /dev/zero >"$decks/nuls"
: >"$decks/empty"
printf '\r\n' >"$decks/oneblank"
printf '\xef\xbb\xbfAB 1\r\nAB 2\r\n' >"$decks/utf8mark"
printf 'A\x00B\x00\r\x00\n\x00' >"$decks/utf16"
{
  head -c 70000 /dev/zero | tr '\0' 'L'
  printf '\r\nAB short\r\n'
  head -c 140000 /dev/zero | tr '\0' ' '
  printf 'tail\r\nXY\r\n'
} >"$decks/longlines"
# Many lines, their lengths and kinds cycling, so that lines meet the read
# blocks' ends at every offset.
awk 'BEGIN {
  split("AB,ABC,B,XY,CI,*,ER,*FREE,*FIX,zz,A B,ABCDEFGHIJKLMNOPQ,,C,AA", k, ",")
  for (i = 0; i < 60000; i++) {
    key = k[i % 15 + 1]
    n = (i * 7919) % 113
    printf "%s", key
    for (j = 0; j < n; j++) printf "%c", 48 + (i + j) % 43
    printf "\r\n"
  }
}' >"$decks/cycling"

for deck in "$decks"/*; do
  for learn in "$tables"/*.fnd; do
    compare "$(basename "$deck") with $(basename "$learn")" "$deck" "$learn"
  done
done
if [ -n "$bench" ]; then
  for dir in "$bench"/*/; do
    [ -f "$dir/deck" ] && [ -f "$dir/LEARN.FND" ] || continue
    compare "bench $(basename "$dir")" "$(realpath "$dir/deck")" "$dir/LEARN.FND"
    compare "bench $(basename "$dir"), example table" "$(realpath "$dir/deck")" "$tables/unsorted.fnd"
  done
  for deck in deck small-deck; do
    [ -f "$bench/$deck" ] || continue
    for learn in big.fnd small.fnd; do
      [ -f "$bench/$learn" ] && compare "bench $deck with $learn" "$(realpath "$bench/$deck")" \
        "$bench/$learn"
    done
  done
fi
echo "same_output: $cases cases, $differ differing"
[ "$differ" -eq 0 ]
