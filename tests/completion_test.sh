#!/bin/bash
# The bash completion of both programs, with bash-completion loaded. First
# the words each command line is offered, the completion called as bash
# calls it; then lines typed with Tab in a real interactive bash inside
# tmux, which loads the completion from a completions folder as it loads
# any, each line read back from the screen, and some of them run. Skipped
# (77) without bash-completion or tmux.
#   completion_test.sh SOURCE_DIR BUILD_DIR
set -u
source=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
script="$source/completion/cardtag.bash"
loader=/usr/share/bash-completion/bash_completion
for need in "$loader" "$(command -v tmux)"; do
  [ -e "$need" ] || { echo "SKIP: no ${need:-tmux} (Debian packages bash-completion and tmux)"; exit 77; }
done
scratch=$(mktemp -d)
socket="cardtag-completion-$$"
trap 'tmux -L "$socket" kill-server 2>/dev/null; rm -rf "$scratch"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# -- The words offered --------------------------------------------------------
mkdir "$scratch/offered" && cd "$scratch/offered" || exit 1
mkdir decks
touch payroll.dck B.DCK names.txt LEARN.FND old.fnd OUT.LRN notes.lrn.txt decks/x.fnd "my deck.dck"
# shellcheck source=/dev/null
. "$loader" && . "$script" || { echo "FAIL: $script does not load"; exit 1; }

# The words offered for a command line (the word under the cursor last, empty
# after a trailing space), sorted, each followed by a space.
offered() {
  COMP_LINE=$1 COMP_POINT=${#1}
  read -r -a COMP_WORDS <<<"$1"
  [[ $1 == *' ' ]] && COMP_WORDS+=('')
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  local binding
  binding=$(complete -p "${COMP_WORDS[0]}") || { echo "(no completion)"; return; }
  binding=${binding#*-F }
  "${binding%% *}"
  ((${#COMPREPLY[@]} == 0)) || printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort -u | tr '\n' ' '
}

while IFS='|' read -r line want; do
  got=$(offered "$line")
  [[ "$got" == "$want" ]] || fail "'$line': offered '$got', wanted '$want'"
done <<'CASES'
cardtag |B.DCK decks my deck.dck payroll.dck 
cardtag p|payroll.dck 
cardtag -|--help --version -h 
cardtag payroll.dck |OUT.LRN decks payroll 
cardtag payroll.dck pa|payroll 
cardtag payroll.dck O|OUT.LRN 
cardtag decks/a.dck |OUT.LRN a decks 
cardtag a b |
cardtag-table |--help --version build check compare explain help list report 
cardtag-table help c|check compare 
cardtag-table help r|report 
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
cardtag-table r|report 
cardtag-table report -|-- --cards --compare -o 
cardtag-table report |LEARN.FND decks old.fnd 
cardtag-table report LEARN.FND |B.DCK decks my deck.dck payroll.dck 
cardtag-table report -o |B.DCK LEARN.FND OUT.LRN decks my deck.dck names.txt notes.lrn.txt old.fnd payroll.dck 
cardtag-table report --cards |
cardtag-table report --cards 10 -o page.html |LEARN.FND decks old.fnd 
cardtag-table report -o old.fnd LEARN.FND |B.DCK decks my deck.dck payroll.dck 
cardtag-table report --compare old.fnd |LEARN.FND decks old.fnd 
cardtag-table report --compare old.fnd LEARN.FND |B.DCK decks my deck.dck payroll.dck 
cardtag-table report --compare old.fnd LEARN.FND payroll.dck |
CASES

# -- Typed in an interactive bash ---------------------------------------------
work="$scratch/typed"
mkdir -p "$work/old decks" "$scratch/completions" "$scratch/bin" && cd "$work" || exit 1
touch PAY.DCK Mix.Dck names.txt old.fnd "it's.dck" 'say "hi".dck' 'back\slash.dck' "old decks/x.dck"
cp "$build/examples/LEARN.FND" LEARN.FND && cp LEARN.FND "my table.fnd" &&
  cp "$source/examples/payroll.dck" "my deck.dck" || exit 1
for program in cardtag cardtag-table; do
  ln -s "$script" "$scratch/completions/$program"
  ln -s "$build/$program" "$scratch/bin/$program"
done
printf '%s\n' ". $loader" "PS1='$ '" 'unset HISTFILE' >"$scratch/bashrc"
tmux -L "$socket" -f /dev/null new-session -d -x 200 -y 50 -s typed \
  "env -i HOME='$scratch' TERM=screen PATH='$scratch/bin:/usr/bin:/bin' \
   BASH_COMPLETION_USER_DIR='$scratch' bash --noprofile --rcfile '$scratch/bashrc' -i" ||
  { echo "FAIL: tmux did not start"; exit 1; }

# The line the cursor is on.
cursor_line() {
  local y
  y=$(tmux -L "$socket" display -p -t typed '#{cursor_y}') &&
    tmux -L "$socket" capture-pane -p -t typed -S "$y" -E "$y" | sed 's/ *$//'
}
# Waits, for up to ten seconds, until the cursor line matches the pattern $1
# (or, with -p, some line of the screen equals $2); false on timeout.
wait_for() {
  local deadline=$((SECONDS + 10))
  while ((SECONDS < deadline)); do
    if [[ $1 == -p ]]; then
      tmux -L "$socket" capture-pane -p -t typed | grep -qxF -- "$2" && return 0
    else
      [[ $(cursor_line) == $1 ]] && return 0
    fi
    sleep 0.05
  done
  return 1
}
keys() { tmux -L "$socket" send-keys -t typed "$@"; }
wait_for '$' || { echo "FAIL: no prompt: $(cursor_line)"; exit 1; }

# Each case: what is typed, <Tab> for the key; the line it leaves; and, when
# the completed line is run, the file it must make (. for none) besides its
# exit status 0. A mark typed after the last key shows that bash has read
# them all.
n=0
while IFS='|' read -r typed want makes; do
  n=$((n + 1))
  rest=$typed
  while [[ -n $rest ]]; do
    part=${rest%%<Tab>*}
    [[ -z $part ]] || keys -l "$part"
    [[ $rest == *'<Tab>'* ]] || break
    keys Tab
    rest=${rest#*<Tab>}
  done
  keys -l '@@'
  wait_for '*@@' || { fail "'$typed': bash did not take the keys: $(cursor_line)"; keys C-u; continue; }
  got=$(cursor_line)
  got=${got#\$ }
  got=${got%@@}
  if [[ "$got" != "$want" ]]; then
    fail "'$typed' gave '$got', wanted '$want'"
  elif [[ -n $makes ]]; then
    keys BSpace BSpace
    keys -l " </dev/null >/dev/null 2>&1; echo \"ran $n: \$?\""
    keys Enter
    wait_for -p "ran $n: 0" || fail "'$want' did not run with status 0: $(tmux -L "$socket" capture-pane -p -t typed)"
    [[ $makes == . || -f $makes ]] || fail "'$want' made no $makes"
    [[ $makes == . ]] || rm -f "$makes"
    wait_for '$' || fail "no prompt after '$want': $(cursor_line)"
    continue
  fi
  keys C-u
  wait_for '$' || fail "the line was not cleared after '$typed': $(cursor_line)"
done <<'TYPED'
cardtag "my d<Tab>|cardtag "my deck.dck" |
cardtag "my deck.dck" "m<Tab>|cardtag "my deck.dck" "my deck" |MY DECK.LRN
cardtag 'my d<Tab>|cardtag 'my deck.dck' |
cardtag my\ de<Tab>|cardtag my\ deck.dck |
cardtag my\ deck.dck my<Tab>|cardtag my\ deck.dck my\ deck |MY DECK.LRN
cardtag it<Tab>|cardtag it\'s.dck |
cardtag "it<Tab>|cardtag "it's.dck" |
cardtag 'it<Tab>|cardtag 'it'\''s.dck' |
cardtag say<Tab>|cardtag say\ \"hi\".dck |
cardtag "say<Tab>|cardtag "say \"hi\".dck" |
cardtag 'say<Tab>|cardtag 'say "hi".dck' |
cardtag back<Tab>|cardtag back\\slash.dck |
cardtag "back<Tab>|cardtag "back\\slash.dck" |
cardtag 'back<Tab>|cardtag 'back\slash.dck' |
cardtag old\ d<Tab>|cardtag old\ decks/|
cardtag old\ d<Tab>x<Tab>|cardtag old\ decks/x.dck |
cardtag "old d<Tab>x<Tab>|cardtag old\ decks/x.dck |
cardtag "old decks/x<Tab>|cardtag "old decks/x.dck" |
cardtag "my deck.dck" "o<Tab>|cardtag "my deck.dck" "old decks"/|
cardtag P<Tab>|cardtag PAY.DCK |
cardtag Mi<Tab>|cardtag Mix.Dck |
cardtag n<Tab>|cardtag n|
cardtag-table l<Tab>|cardtag-table list |
cardtag-table list --j<Tab>|cardtag-table list --json |
cardtag-table list "my t<Tab>|cardtag-table list "my table.fnd" |.
cardtag-table list my\ t<Tab>|cardtag-table list my\ table.fnd |.
cardtag-table check L<Tab>|cardtag-table check LEARN.FND |
cardtag-table check o<Tab>|cardtag-table check old|
cardtag-table explain LEARN.FND 'my d<Tab>|cardtag-table explain LEARN.FND 'my deck.dck' |.
cardtag-table explain LEARN.FND old\ d<Tab>x<Tab>|cardtag-table explain LEARN.FND old\ decks/x.dck |
TYPED
[ "$failed" = 0 ] && echo "completion: every line offered and completed as wanted"
exit "$failed"
