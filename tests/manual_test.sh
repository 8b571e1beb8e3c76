#!/bin/sh
# The manual pages as make install puts them, with the Makefile's default
# prefix, under a staging root: compressed as gzip -9n makes them, clean
# under groff -ww, FILES naming the examples' folder under that prefix, and
# every command of their EXAMPLES ("$ " lines) runs as written, in order, in
# a fresh directory, with only the staging root put in front of the paths.
#   manual_test.sh BUILD_DIR
. "$(dirname "$0")/install_lib.sh"
install_tree

examples="$prefix/share/cardtag/examples"
for page in cardtag cardtag-table; do
  installed="$root/share/man/man1/$page.1.gz"
  gzip -dc "$installed" | gzip -9n -c | cmp -s - "$installed" || fail "$page.1.gz is not made by gzip -9n"
  warnings=$(gzip -dc "$installed" | groff -ww -z -man 2>&1) || fail "groff failed on $page.1"
  [ -z "$warnings" ] || fail "groff warns on $page.1: $warnings"
  placeholders=$(gzip -dc "$installed" | grep '@[A-Z_]*@' || true)
  [ -z "$placeholders" ] || fail "$page.1 keeps a placeholder: $placeholders"
  gzip -dc "$installed" | grep -qF "$examples" || fail "$page.1 does not name $examples"

  work="$scratch/examples-$page"
  mkdir "$work"
  # roff's \- and \e are - and \ on the page.
  gzip -dc "$installed" | sed -n '/^\.SH EXAMPLES/,/^\.SH /s/^\$ //p' |
    sed -e 's/\\-/-/g' -e 's/\\e/\\/g' >"$scratch/$page.commands"
  [ -s "$scratch/$page.commands" ] || fail "$page.1: no commands in EXAMPLES"
  while IFS= read -r command; do
    here=$(printf '%s\n' "$command" | sed "s|$prefix/|$dest$prefix/|g")
    (cd "$work" && env -i HOME="$work" PATH="$root/bin:/usr/bin:/bin" sh -c "$here" \
       >"$scratch/out" 2>&1 </dev/null) || fail "$page.1 example fails: $command
$(cat "$scratch/out")"
    echo "ran: $command"
  done <"$scratch/$page.commands"
done
echo "manual test passed"
