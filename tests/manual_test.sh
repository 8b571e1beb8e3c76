#!/bin/sh
# The installed manual pages: compressed as gzip -9n makes them, clean under
# groff -ww, and every command of their EXAMPLES ("$ " lines) runs as written,
# in order, in a fresh directory, against the installed tree.
#   manual_test.sh BUILD_DIR
. "$(dirname "$0")/install_lib.sh"
install_tree

for page in cardtag cardtag-table; do
  installed="$root/share/man/man1/$page.1.gz"
  gzip -9n -c "$source/man/$page.1" | cmp -s - "$installed" || fail "$page.1.gz is not gzip -9n of man/$page.1"
  warnings=$(gzip -dc "$installed" | groff -ww -z -man 2>&1) || fail "groff failed on $page.1"
  [ -z "$warnings" ] || fail "groff warns on $page.1: $warnings"

  work="$scratch/examples-$page"
  mkdir "$work"
  # roff's \- and \e are - and \ on the page.
  gzip -dc "$installed" | sed -n '/^\.SH EXAMPLES/,/^\.SH /s/^\$ //p' |
    sed -e 's/\\-/-/g' -e 's/\\e/\\/g' >"$scratch/$page.commands"
  [ -s "$scratch/$page.commands" ] || fail "$page.1: no commands in EXAMPLES"
  while IFS= read -r command; do
    # The pages name the package's paths; here the tree is under $root.
    here=$(printf '%s\n' "$command" | sed "s|/usr/share/|$root/share/|g")
    (cd "$work" && env -i HOME="$work" PATH="$root/bin:/usr/bin:/bin" sh -c "$here" \
       >"$scratch/out" 2>&1 </dev/null) || fail "$page.1 example fails: $command
$(cat "$scratch/out")"
    echo "ran: $command"
  done <"$scratch/$page.commands"
done
echo "manual test passed"
