#!/bin/bash
# The bash completion, loaded into bash: each command line (the word under
# the cursor last, empty after a trailing space) and the words offered.
#   completion_test.sh SOURCE_DIR
set -u
script="$1/completion/cardtag.bash"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
mkdir decks
touch payroll.dck B.DCK names.txt LEARN.FND old.fnd OUT.LRN notes.lrn.txt decks/x.fnd "my deck.dck"
# shellcheck source=/dev/null
. "$script" || { echo "FAIL: $script does not load"; exit 1; }

offered() {
    local line=$1
    read -r -a COMP_WORDS <<<"$line"
    [[ $line == *' ' ]] && COMP_WORDS+=('')
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    local binding
    binding=$(complete -p "${COMP_WORDS[0]}") || { echo "(no completion)"; return; }
    binding=${binding#*-F }
    "${binding%% *}"
    ((${#COMPREPLY[@]} == 0)) || printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | tr '\n' ' '
}

failed=0
while IFS='|' read -r line want; do
    got=$(offered "$line")
    if [[ "$got" != "$want" ]]; then
        echo "FAIL: '$line': offered '$got', wanted '$want'"
        failed=1
    fi
done <<'CASES'
cardtag |B.DCK decks my deck.dck payroll.dck 
cardtag p|payroll.dck 
cardtag -|--help --version -h 
cardtag payroll.dck |OUT.LRN decks payroll 
cardtag payroll.dck pa|payroll 
cardtag payroll.dck O|OUT.LRN 
cardtag decks/a.dck |OUT.LRN a decks 
cardtag a b |
cardtag-table |--help --version build check compare explain help list 
cardtag-table help c|check compare 
cardtag-table help check |
cardtag-table ch|check 
cardtag-table e|explain 
cardtag-table list -|-- --json 
cardtag-table list |LEARN.FND decks old.fnd 
cardtag-table list --json |LEARN.FND decks old.fnd 
cardtag-table list -- |LEARN.FND decks old.fnd 
cardtag-table list decks/|decks/x.fnd 
cardtag-table list LEARN.FND |
cardtag-table check |LEARN.FND decks old.fnd 
cardtag-table build -|-- --sort 
cardtag-table build |B.DCK LEARN.FND OUT.LRN decks my deck.dck names.txt notes.lrn.txt old.fnd payroll.dck 
cardtag-table build --sort names.txt |LEARN.FND decks old.fnd 
cardtag-table explain --|-- --json --summary --warnings 
cardtag-table explain LEARN.FND |B.DCK decks my deck.dck payroll.dck 
cardtag-table explain --summary LEARN.FND payroll.dck |
cardtag-table compare old.fnd LEARN.FND |B.DCK decks my deck.dck payroll.dck 
cardtag-table compare old.fnd |LEARN.FND decks old.fnd 
CASES
[ "$failed" = 0 ] && echo "completion: every case offered its words"
exit "$failed"
