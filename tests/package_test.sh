#!/bin/sh
# The Debian package: the files make install puts in place, the same bytes
# but for stripped binaries, named and marked for the host's architecture,
# with its dependencies, a changelog of its version and, in a hardened
# build, binaries with full relro, bindnow, PIE, stack protector and fortify.
#   package_test.sh BUILD_DIR
. "$(dirname "$0")/install_lib.sh"
install_tree
build_package

arch=$(dpkg --print-architecture)
version=$(dpkg-deb -f "$deb" Version)
[ "$(basename "$deb")" = "cardtag_${version}_$arch.deb" ] || fail "package named $(basename "$deb")"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "not marked $arch"
dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "no Depends on libc6"

dpkg-deb -x "$deb" "$scratch/unpacked"
(cd "$scratch/dest" && find . -type f | sort) >"$scratch/installed.txt"
(cd "$scratch/unpacked" && find . -type f | sort) >"$scratch/packaged.txt"
diff "$scratch/installed.txt" "$scratch/packaged.txt" || fail "package files differ"
while read -r f; do
  case "$f" in
    ./usr/bin/*)
      file -b "$scratch/unpacked/$f" | grep -q ', stripped' || fail "not stripped: $f"
      cmp -s "$scratch/dest/$f" "$scratch/unpacked/$f" && fail "packaged as installed, unstripped: $f" ;;
    *) cmp "$scratch/dest/$f" "$scratch/unpacked/$f" || fail "package file differs: $f" ;;
  esac
done <"$scratch/installed.txt"

doc="$scratch/unpacked/usr/share/doc/cardtag"
head -n 1 "$doc/copyright" |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright is not in the machine-readable format"
gzip -dc "$doc/changelog.gz" | head -n 1 | grep -q "^cardtag ($version) " ||
  fail "changelog's latest entry is not $version"

if hardened; then
  for f in "$scratch"/unpacked/usr/bin/*; do
    headers=$(readelf -hlWd "$f")
    for want in 'DYN (Position-Independent Executable file)' GNU_RELRO BIND_NOW; do
      echo "$headers" | grep -qF "$want" || fail "$f: no $want"
    done
    # A fortified call and the stack protector show as imports.
    imports=$(readelf --dyn-syms -W "$f")
    echo "$imports" | grep -q '__stack_chk_fail' || fail "$f: no stack protector"
    echo "$imports" | grep -q '__[a-z]*_chk@' || fail "$f: no fortified call"
  done
else
  echo "not checked: hardening (not a release build with dpkg-buildflags)"
fi
echo "package test passed"
