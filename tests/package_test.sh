#!/bin/sh
# The Debian package: the files make install puts in place under /usr, the
# same bytes (stripped binaries in both), and lintian's overrides, which
# only the package holds; named and marked for the host's architecture,
# with its dependencies, a changelog of its version, the licence of LICENSE
# and, in a hardened build, binaries with full relro, bindnow, PIE, stack
# protector and fortify.
#   package_test.sh BUILD_DIR
. "$(dirname "$0")/install_lib.sh"
install_tree /usr
build_package

arch=$(dpkg --print-architecture)
version=$(dpkg-deb -f "$deb" Version)
[ "$(basename "$deb")" = "cardtag_${version}_$arch.deb" ] || fail "package named $(basename "$deb")"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "not marked $arch"
dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "no Depends on libc6"

dpkg-deb -x "$deb" "$scratch/unpacked"
overrides=./usr/share/lintian/overrides/cardtag
# make install's record of itself is no file of the package's.
record=./usr/share/cardtag/installed-files.txt
[ -f "$dest/$record" ] || fail "make install kept no record"
(cd "$dest" && { find . -type f ! -path "$record"; echo "$overrides"; } | sort) >"$scratch/installed.txt"
(cd "$scratch/unpacked" && find . -type f | sort) >"$scratch/packaged.txt"
diff "$scratch/installed.txt" "$scratch/packaged.txt" || fail "package files differ"
cmp "$source/packaging/lintian-overrides" "$scratch/unpacked/$overrides" || fail "lintian overrides differ"
while read -r f; do
  case "$f" in
    "$overrides") ;;
    ./usr/bin/*)
      file -b "$scratch/unpacked/$f" | grep -q ', stripped' || fail "not stripped: $f"
      cmp "$dest/$f" "$scratch/unpacked/$f" || fail "packaged binary differs from make install's: $f" ;;
    *) cmp "$dest/$f" "$scratch/unpacked/$f" || fail "package file differs: $f" ;;
  esac
done <"$scratch/installed.txt"

# The packaged manual pages name the examples the package holds, not the
# folder of make install's default prefix that the sources name.
for page in cardtag cardtag-table; do
  text=$(gzip -dc "$scratch/unpacked/usr/share/man/man1/$page.1.gz")
  printf '%s\n' "$text" | grep -qF /usr/share/cardtag/examples || fail "$page.1 does not name /usr/share/cardtag/examples"
  ! printf '%s\n' "$text" | grep -qF /usr/local/share/cardtag || fail "$page.1 still names /usr/local/share/cardtag"
done

# The packaged program names the example table the package holds.
unpacked="$scratch/unpacked"
mkdir "$scratch/empty" && cp "$unpacked/usr/share/cardtag/examples/payroll.dck" "$scratch/empty/"
told=$(cd "$scratch/empty" && env -i PATH=/nowhere "$unpacked/usr/bin/cardtag" payroll.dck out 2>&1 >/dev/null </dev/null || :)
case "$told" in
  *"copy the example table $unpacked/usr/share/cardtag/examples/LEARN.FND "*) ;;
  *) fail "the missing table's line names another table: $told" ;;
esac

doc="$scratch/unpacked/usr/share/doc/cardtag"
head -n 1 "$doc/copyright" |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright is not in the machine-readable format"
# LICENSE at the root is the licence the copyright file states, word for word.
sed -n 's/^Copyright: /Copyright /p' "$doc/copyright" | head -n 1 >"$scratch/license"
echo >>"$scratch/license"
awk '/^$/ { stanza = 0 } stanza && /^ / { sub(/^ /, ""); if ($0 == ".") $0 = ""; print }
     /^License: / { stanza = 1 }' "$doc/copyright" | sed -n '/^Permission/,$p' >>"$scratch/license"
diff "$scratch/license" "$source/LICENSE" || fail "LICENSE is not the licence of the copyright file"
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
