# Sourced by the tests of the install, the manual pages and the package, with
# the build directory as $1: sets build, source, scratch (removed at exit) and
# dest, the staging root install_tree installs into.  It keeps and puts back
# the build's install manifest, so every test on it takes ctest's lock
# install_manifest (CMakeLists.txt).
set -eu
build=$(cd "$1" && pwd)
source=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
fail() { echo "FAIL: $*" >&2; exit 1; }
dest="$scratch/dest"

# Each make install rewrites the build's install manifest, which names the
# last install for make uninstall: the one the build had is put back at exit.
manifest="$build/install_manifest.txt"
if [ -f "$manifest" ]; then
  cp -p "$manifest" "$scratch/manifest.kept"
fi
restore_manifest() {
  if [ -f "$scratch/manifest.kept" ]; then
    cp -p "$scratch/manifest.kept" "$manifest"
  else
    rm -f "$manifest"
  fi
  rm -rf "$scratch"
}
trap restore_manifest EXIT

# A make inside ctest must not join the jobserver of a make around it, and
# the Makefile's own default prefix is the one wanted unless one is given.
unset MAKEFLAGS MFLAGS MAKELEVEL PREFIX DESTDIR

# make in the source folder with this build, named from there as people name
# it, and the arguments given.
make_here() {
  make -s -C "$source" BUILD="$(realpath --relative-to="$source" "$build")" "$@"
}

# make install into $dest, with the prefix $1 or else the Makefile's
# default; sets prefix to the one the tree holds and root to $dest$prefix.
install_tree() {
  make_here ${1:+PREFIX="$1"} DESTDIR="$dest" install >/dev/null || fail "make install failed"
  page=$(cd "$dest" && find . -path '*/share/man/man1/cardtag.1.gz')
  [ -n "$page" ] || fail "no cardtag.1.gz under $dest"
  prefix=${page#.}
  prefix=${prefix%/share/man/man1/cardtag.1.gz}
  root="$dest$prefix"
}

# The programs installed in the folder $1 name the manual as installed, the
# page man finds, not the one in the source folder.
check_installed_help() {
  for program in cardtag cardtag-table; do
    last=$("$1/$program" --help </dev/null | tail -n 1) || fail "$1/$program --help failed"
    [ "$last" = "The manual: man $program" ] || fail "$1/$program --help ends: $last"
  done
}
