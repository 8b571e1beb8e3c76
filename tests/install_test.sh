#!/bin/sh
# make install into a scratch DESTDIR: stripped binaries, no file that only
# the package wants, the installed cardtag run from another directory; then
# make uninstall, which leaves no folder the install made and every folder
# that was there before.
#   install_test.sh BUILD_DIR
. "$(dirname "$0")/install_lib.sh"

uninstall() {
  make -s -C "$source" BUILD="$build" INSTALLED="$scratch/installed.txt" uninstall >/dev/null \
    || fail "make uninstall failed"
}

install_tree /usr
for f in bin/cardtag bin/cardtag-table share/cardtag/examples/LEARN.FND \
         share/cardtag/examples/names.txt share/cardtag/examples/payroll.dck \
         share/man/man1/cardtag.1.gz share/man/man1/cardtag-table.1.gz; do
  [ -f "$root/$f" ] || fail "not installed: $f"
done
for f in cardtag cardtag-table; do
  cmp "$source/completion/cardtag.bash" "$root/share/bash-completion/completions/$f" ||
    fail "bash completion not installed for $f"
done
for f in bin/cardtag bin/cardtag-table; do
  file -b "$root/$f" | grep -q ', stripped' || fail "not stripped: $f ($(file -b "$root/$f"))"
done
[ ! -e "$root/share/lintian" ] || fail "make install put lintian's overrides in place"

# The installed binary, found through PATH in the host form, from elsewhere.
mkdir "$scratch/work" "$scratch/reference"
cp "$root/share/cardtag/examples/payroll.dck" "$scratch/work/"
(cd "$scratch/work" && env -i PATH="$root/share/cardtag/examples:/usr/bin:/bin" \
   "$root/bin/cardtag" payroll.dck payroll >/dev/null) || fail "installed cardtag failed"
cp "$root/share/cardtag/examples/payroll.dck" "$build/examples/LEARN.FND" "$scratch/reference/"
(cd "$scratch/reference" && "$build/cardtag" payroll.dck payroll >/dev/null) || fail "build/cardtag failed"
cmp "$scratch/work/PAYROLL.LRN" "$scratch/reference/PAYROLL.LRN" || fail "outputs differ"
[ -s "$scratch/work/PAYROLL.LRN" ] || fail "empty output"

# Installed under another prefix than the build was configured with, it
# still names the example table it was installed with.
mkdir "$scratch/empty"
cp "$root/share/cardtag/examples/payroll.dck" "$scratch/empty/"
told=$(cd "$scratch/empty" && env -i PATH=/nowhere "$root/bin/cardtag" payroll.dck out 2>&1 >/dev/null </dev/null || :)
case "$told" in
  *"copy the example table $root/share/cardtag/examples/LEARN.FND "*) ;;
  *) fail "the missing table's line names another table: $told" ;;
esac

# Into a root of its own, installed twice: nothing is left, not even a folder.
install_tree /usr
uninstall
left=$(cd "$dest" && find . -mindepth 1)
[ -z "$left" ] || fail "left after uninstall: $left"

# Into folders that were there before, one holding another program's file,
# and the completions' folder another program made: they stay, and so does
# that file.
mkdir -p "$dest/usr/bin" "$dest/usr/share/man/man1" "$dest/usr/share/doc" \
  "$dest/usr/share/bash-completion/completions"
: >"$dest/usr/bin/other"
install_tree /usr
install_tree /usr
uninstall
left=$(cd "$dest" && find . -mindepth 1 | sort | tr '\n' ' ')
[ "$left" = "./usr ./usr/bin ./usr/bin/other ./usr/share ./usr/share/bash-completion ./usr/share/bash-completion/completions ./usr/share/doc ./usr/share/man ./usr/share/man/man1 " ] ||
  fail "after uninstall: $left"
rm -rf "$dest"

# The record beside the install names every file without DESTDIR, and an
# uninstall finds it by PREFIX once the build's record is gone (make clean,
# or another build).
install_tree /opt/ct
record="$root/share/cardtag/installed-files.txt"
[ -f "$record" ] || fail "no record beside the install"
grep -qx /opt/ct/bin/cardtag "$record" || fail "the record does not name /opt/ct/bin/cardtag"
grep -qx /opt/ct/share/bash-completion/completions/cardtag "$record" ||
  fail "the record does not name the completion"
! grep -q "$dest" "$record" || fail "the record names DESTDIR"
rm "$scratch/installed.txt"
make -s -C "$source" BUILD="$build" INSTALLED="$scratch/installed.txt" PREFIX=/opt/ct \
  DESTDIR="$dest" uninstall >/dev/null || fail "make uninstall by PREFIX failed"
left=$(cd "$dest" && find . -mindepth 1)
[ -z "$left" ] || fail "left after uninstall by PREFIX: $left"

# An uninstall that cannot remove a file fails, names it, and keeps both
# records; run again by one who may, it removes everything.  Another user
# where this runs as root, a folder that may not be written otherwise.
install_tree /usr
if [ "$(id -u)" = 0 ]; then
  if ! command -v setpriv >/dev/null; then
    echo "SKIPPED: an uninstall that cannot remove a file: no setpriv to run as another user"
    refused=
  else
    # That user reaches the records and a copy of the Makefile's own files.
    mkdir "$scratch/src"
    cp -R "$source/Makefile" "$source/cmake" "$scratch/src/"
    chmod -R a+rX "$scratch"
    refused=$(setpriv --reuid=65534 --regid=65534 --clear-groups \
      make -s -C "$scratch/src" BUILD="$build" INSTALLED="$scratch/installed.txt" uninstall 2>&1) &&
      fail "make uninstall as another user succeeded: $refused"
  fi
else
  chmod a-w "$root/bin"
  refused=$(make -s -C "$source" BUILD="$build" INSTALLED="$scratch/installed.txt" uninstall 2>&1) &&
    fail "make uninstall of a folder that may not be written succeeded: $refused"
  chmod u+w "$root/bin"
fi
if [ -n "$refused" ]; then
  case "$refused" in
    *"cannot remove '$root/bin/cardtag'"*) ;;
    *) fail "the failed uninstall does not name $root/bin/cardtag: $refused" ;;
  esac
  [ -f "$scratch/installed.txt" ] || fail "the failed uninstall removed the build's record"
  [ -f "$root/share/cardtag/installed-files.txt" ] || fail "the failed uninstall removed the record"
  [ -f "$root/bin/cardtag" ] || fail "cardtag went, yet the uninstall failed"
fi
uninstall
left=$(cd "$dest" && find . -mindepth 1)
[ -z "$left" ] || fail "left after the second uninstall: $left"
[ ! -e "$scratch/installed.txt" ] || fail "the build's record outlived the uninstall"
echo "install test passed"
