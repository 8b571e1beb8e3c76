#!/bin/sh
# make install and make uninstall: the tree make install puts in place, run
# from elsewhere; then each way of uninstalling (from the build, by PREFIX,
# under DESTDIR, after make clean, and as a user who may not remove the
# files) leaves the tree as it was before the install.
#   install_test.sh BUILD_DIR
. "$(dirname "$0")/install_lib.sh"

# Every path under $1, one a line, sorted.
tree() { (cd "$1" && find . -mindepth 1 | LC_ALL=C sort); }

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
# What only the package holds, from debian/.
[ ! -e "$root/share/lintian" ] && [ ! -e "$root/share/doc" ] ||
  fail "make install put the package's own files in place"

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
# still names the example table it was installed with, and its manual as
# installed.
mkdir "$scratch/empty"
cp "$root/share/cardtag/examples/payroll.dck" "$scratch/empty/"
told=$(cd "$scratch/empty" && env -i PATH=/nowhere "$root/bin/cardtag" payroll.dck out 2>&1 >/dev/null </dev/null || :)
case "$told" in
  *"copy the example table $root/share/cardtag/examples/LEARN.FND "*) ;;
  *) fail "the missing table's line names another table: $told" ;;
esac

check_installed_help "$root/bin"

# The record beside the install names every file without DESTDIR, itself
# too, and the build's install manifest names the record.
record="$root/share/cardtag/installed-files.txt"
for f in /usr/bin/cardtag /usr/share/bash-completion/completions/cardtag-table \
         /usr/share/man/man1/cardtag.1.gz /usr/share/cardtag/installed-files.txt; do
  grep -qxF "$f" "$record" || fail "the record does not name $f"
done
! grep -qF "$dest" "$record" || fail "the record names DESTDIR"
grep -qxF /usr/share/cardtag/installed-files.txt "$manifest" || fail "the install manifest does not name the record"
rm -rf "$dest"

# Each way: the files and folders (ending in /) the root holds first, then
# make install's arguments, then make uninstall's ($dest and $scratch stand
# for themselves). Installed twice and uninstalled once, the root is as it
# was, and the build's install manifest went with the install it named
# (BUILD=$scratch/cleaned is the build after make clean).
while IFS='|' read -r before installing uninstalling; do
  mkdir -p "$dest"
  for path in $before; do
    case $path in
      */) mkdir -p "$dest/$path" ;;
      *) mkdir -p "$(dirname "$dest/$path")" && : >"$dest/$path" ;;
    esac
  done
  tree "$dest" >"$scratch/was"
  for time in 1 2; do
    eval "make_here $installing install" >/dev/null || fail "make $installing install failed"
  done
  eval "make_here $uninstalling uninstall" >"$scratch/out" 2>&1 ||
    fail "make $uninstalling uninstall failed: $(cat "$scratch/out")"
  tree "$dest" | diff "$scratch/was" - ||
    fail "make $installing install, then make $uninstalling uninstall: the root changed (above)"
  case $uninstalling in
    *BUILD=*) ;;
    *) [ ! -e "$manifest" ] || fail "make $uninstalling uninstall left the build's install manifest" ;;
  esac
  rm -rf "$dest"
done <<'WAYS'
|DESTDIR=$dest|DESTDIR=$dest
|DESTDIR=$dest PREFIX=/opt/ct|DESTDIR=$dest
|DESTDIR=$dest PREFIX=/opt/ct|DESTDIR=$dest PREFIX=/opt/ct
|PREFIX=$dest/opt/ct|
|PREFIX=$dest/opt/ct|PREFIX=$dest/opt/ct/
|DESTDIR=$dest PREFIX=/opt/ct|DESTDIR=$dest PREFIX=/opt/ct BUILD=$scratch/cleaned
usr/bin/other usr/share/man/man1/ usr/share/bash-completion/completions/ usr/share/doc/|DESTDIR=$dest PREFIX=/usr|DESTDIR=$dest
opt/ct/bin/ opt/ct/share/other|PREFIX=$dest/opt/ct|BUILD=$scratch/cleaned PREFIX=$dest/opt/ct
WAYS

# Two installs from one build: the PREFIX given picks its own, though the
# build's manifest names the last; without PREFIX, the manifest's goes.
mkdir -p "$dest"
make_here PREFIX="$dest/a" install >/dev/null && make_here PREFIX="$dest/b" install >/dev/null ||
  fail "make install into two prefixes failed"
make_here PREFIX="$dest/a" uninstall >/dev/null || fail "make uninstall PREFIX=$dest/a failed"
[ "$(ls "$dest")" = b ] || fail "make uninstall PREFIX=$dest/a left: $(ls "$dest")"
make_here uninstall >/dev/null || fail "make uninstall of the last install failed"
[ -z "$(ls "$dest")" ] || fail "make uninstall of the last install left: $(ls "$dest")"
rm -rf "$dest"

# An uninstall that may not remove the files fails, names each one it could
# not remove with the system's reason, says to run it with sudo, claims to
# have removed none of them, and keeps the record; run again by one who may,
# it leaves the root as it was. Where this runs as root, as another user
# (from a copy of the Makefile's own files, which that user can read);
# otherwise with a folder that may not be written.
mkdir -p "$dest"
tree "$dest" >"$scratch/was"
make_here PREFIX="$dest/opt/ct" install >/dev/null || fail "make install failed"
record="$dest/opt/ct/share/cardtag/installed-files.txt"
status=0
if [ "$(id -u)" = 0 ]; then
  command -v setpriv >/dev/null || fail "no setpriv to run the uninstall as another user"
  mkdir "$scratch/src"
  cp -R "$source/Makefile" "$source/cmake" "$scratch/src/"
  chmod -R a+rX "$scratch"
  setpriv --reuid=65534 --regid=65534 --clear-groups \
    make -s -C "$scratch/src" PREFIX="$dest/opt/ct" uninstall >"$scratch/refused" 2>&1 || status=$?
  refused=$(grep -v -e '/$' -e '/installed-files[.]txt$' "$record")
else
  chmod a-w "$dest/opt/ct/bin"
  make_here PREFIX="$dest/opt/ct" uninstall >"$scratch/refused" 2>&1 || status=$?
  chmod u+w "$dest/opt/ct/bin"
  refused="$dest/opt/ct/bin/cardtag
$dest/opt/ct/bin/cardtag-table"
fi
told=$(cat "$scratch/refused")
[ "$status" -ne 0 ] || fail "make uninstall that may not remove the files succeeded: $told"
while IFS= read -r f; do
  printf '%s\n' "$told" | grep -qxF "rm: cannot remove '$f': Permission denied" ||
    fail "the failed uninstall does not name $f with its reason: $told"
  [ -f "$f" ] || fail "$f went, yet the uninstall said it could not remove it"
done <<REFUSED
$refused
REFUSED
printf '%s\n' "$told" | grep -qF 'run it with sudo' ||
  fail "the failed uninstall does not say to run it with sudo: $told"
for f in $(printf '%s\n' "$told" | sed -n 's/^Removed //p'); do
  [ ! -e "$f" ] || fail "the failed uninstall says it removed $f, which is there"
done
[ -f "$record" ] || fail "the failed uninstall removed the record"
make_here PREFIX="$dest/opt/ct" uninstall >/dev/null || fail "make uninstall after the failed one failed"
tree "$dest" | diff "$scratch/was" - || fail "the root changed (above)"
echo "install test passed"
