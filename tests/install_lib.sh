# Sourced by the tests of the install, the manual pages and the package, with
# the build directory as $1: sets build, source, scratch (removed at exit) and
# dest, the staging root install_tree installs into.
set -eu
build=$(cd "$1" && pwd)
source=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
dest="$scratch/dest"

# A make inside ctest must not join the jobserver of a make around it, and
# the Makefile's own default prefix is the one wanted unless one is given.
unset MAKEFLAGS MFLAGS MAKELEVEL PREFIX

# make install into $dest, with the prefix $1 or else the Makefile's
# default, the build named from the source folder as people name it; sets
# prefix to the one the tree holds and root to $dest$prefix.
install_tree() {
  make -s -C "$source" BUILD="$(realpath --relative-to="$source" "$build")" ${1:+PREFIX="$1"} DESTDIR="$dest" \
    INSTALLED="$scratch/installed.txt" install >/dev/null || fail "make install failed"
  page=$(cd "$dest" && find . -path '*/share/man/man1/cardtag.1.gz')
  [ -n "$page" ] || fail "no cardtag.1.gz under $dest"
  prefix=${page#.}
  prefix=${prefix%/share/man/man1/cardtag.1.gz}
  root="$dest$prefix"
}

# The value of a variable in the build's CMake cache.
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }

# Builds the package into $scratch/pkg and sets deb to its path.
build_package() {
  (cd "$scratch" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/pkg" >/dev/null) \
    || fail "cpack failed"
  deb=$(ls "$scratch"/pkg/*.deb)
}

# Whether the build took dpkg-buildflags' hardening flags.
hardened() { [ "$(cache_value CARDTAG_HARDENED)" = ON ]; }
