#!/bin/sh
# make install into a scratch DESTDIR, the installed cardtag run from another
# directory, then make uninstall, which must leave only shared directories.
#   install_test.sh BUILD_DIR
. "$(dirname "$0")/install_lib.sh"

# A make inside ctest must not join the jobserver of a make around it.
unset MAKEFLAGS MFLAGS MAKELEVEL
make -s -C "$source" BUILD="$build" PREFIX=/usr DESTDIR="$scratch/dest" \
  INSTALLED="$scratch/installed.txt" install >/dev/null || fail "make install failed"
for f in bin/cardtag bin/cardtag-table share/cardtag/examples/LEARN.FND \
         share/cardtag/examples/names.txt share/cardtag/examples/payroll.dck \
         share/man/man1/cardtag.1.gz share/man/man1/cardtag-table.1.gz; do
  [ -f "$root/$f" ] || fail "not installed: $f"
done

# The installed binary, found through PATH in the host form, from elsewhere.
mkdir "$scratch/work" "$scratch/reference"
cp "$root/share/cardtag/examples/payroll.dck" "$scratch/work/"
(cd "$scratch/work" && env -i PATH="$root/share/cardtag/examples:/usr/bin:/bin" \
   "$root/bin/cardtag" payroll.dck payroll >/dev/null) || fail "installed cardtag failed"
cp "$root/share/cardtag/examples/payroll.dck" "$build/examples/LEARN.FND" "$scratch/reference/"
(cd "$scratch/reference" && "$build/cardtag" payroll.dck payroll >/dev/null) || fail "build/cardtag failed"
cmp "$scratch/work/PAYROLL.LRN" "$scratch/reference/PAYROLL.LRN" || fail "outputs differ"
[ -s "$scratch/work/PAYROLL.LRN" ] || fail "empty output"

make -s -C "$source" BUILD="$build" INSTALLED="$scratch/installed.txt" uninstall >/dev/null \
  || fail "make uninstall failed"
left=$(cd "$scratch/dest" && find . -type f)
[ -z "$left" ] || fail "left after uninstall: $left"
for d in share/cardtag share/doc/cardtag; do
  [ ! -e "$root/$d" ] || fail "left after uninstall: $d"
done
[ -d "$root/bin" ] && [ -d "$root/share/man/man1" ] || fail "uninstall removed a shared directory"
echo "install test passed"
