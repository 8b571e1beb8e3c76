# Sourced by the tests of the install, the manual pages and the package, with
# the build directory as $1: sets build, source, scratch (removed at exit) and
# root, where install_tree installs the build with prefix /usr.
set -eu
build=$(cd "$1" && pwd)
source=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

root="$scratch/dest/usr"
install_tree() {
  DESTDIR="$scratch/dest" cmake --install "$build" --prefix /usr >/dev/null || fail "install failed"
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
