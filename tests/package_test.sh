#!/bin/sh
# The Debian package make package built (package_build_test.sh), unpacked
# into a scratch root and never installed: named and marked for the host's
# architecture with the version of the programs and of debian/changelog,
# depending on the C library alone; the example converted there as the
# package's own test converts it; the programs' help names the manual as
# installed; the files make install puts under /usr
# with the same bytes, and the copyright, changelog and lintian overrides
# from debian/; binaries stripped, their debug information in the -dbgsym
# package, and built as the release build is (the C++ runtime linked in,
# -O3 and link-time optimization, hardened).
#   package_test.sh BUILD_DIR
. "$(dirname "$0")/install_lib.sh"

arch=$(dpkg --print-architecture)
version=$("$build/cardtag" --version | sed -n '1s/.* \([0-9][0-9.]*\)$/\1/p')
deb="$build/cardtag_${version}_$arch.deb"
dbgsym="$build/cardtag-dbgsym_${version}_$arch.deb"
[ -f "$deb" ] && [ -f "$dbgsym" ] || fail "no $deb and $dbgsym: make package first (package_build_test.sh)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version), not $version"
changelog=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
[ "$changelog" = "$version" ] || fail "debian/changelog's version is $changelog, the programs' $version"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "not marked $arch"
depends=$(dpkg-deb -f "$deb" Depends)
echo "$depends" | grep -qx 'libc6 (>= [0-9.]*)' || fail "Depends is not the C library alone: $depends"

unpacked="$scratch/unpacked"
dpkg-deb -x "$deb" "$unpacked"
mkdir "$scratch/example" "$scratch/reference"
CARDTAG_ROOT="$unpacked" AUTOPKGTEST_TMP="$scratch/example" sh "$source/debian/tests/example" ||
  fail "debian/tests/example failed on the unpacked package"
cp "$source/examples/payroll.dck" "$build/examples/LEARN.FND" "$scratch/reference/"
(cd "$scratch/reference" && "$build/cardtag" payroll.dck payroll >/dev/null 2>&1) || fail "build/cardtag failed"
cmp "$scratch/example/PAYROLL.LRN" "$scratch/reference/PAYROLL.LRN" ||
  fail "the packaged cardtag's output differs from build/cardtag's"

# The packaged program names the example table the package holds.
mkdir "$scratch/empty" && cp "$unpacked/usr/share/cardtag/examples/payroll.dck" "$scratch/empty/"
told=$(cd "$scratch/empty" && env -i PATH=/nowhere "$unpacked/usr/bin/cardtag" payroll.dck out 2>&1 >/dev/null </dev/null || :)
case "$told" in
  *"copy the example table $unpacked/usr/share/cardtag/examples/LEARN.FND "*) ;;
  *) fail "the missing table's line names another table: $told" ;;
esac

check_installed_help "$unpacked/usr/bin"

# make install's files under /usr, without its record; debian/'s besides.
install_tree /usr
doc=./usr/share/doc/cardtag
overrides=./usr/share/lintian/overrides/cardtag
(cd "$dest" && { find . -type f ! -path ./usr/share/cardtag/installed-files.txt
                 printf '%s\n' "$doc/copyright" "$doc/changelog.gz" "$overrides"; } | LC_ALL=C sort) \
  >"$scratch/installed.txt"
(cd "$unpacked" && find . -type f | LC_ALL=C sort) >"$scratch/packaged.txt"
diff "$scratch/installed.txt" "$scratch/packaged.txt" || fail "the package's files differ from make install's (above)"
for f in $(grep -v -e '^./usr/bin/' -e "^$doc/" -e "^$overrides\$" "$scratch/installed.txt"); do
  cmp "$dest/$f" "$unpacked/$f" || fail "package file differs from make install's: $f"
done
cmp "$source/debian/cardtag.lintian-overrides" "$unpacked/$overrides" || fail "lintian overrides differ"
for page in cardtag cardtag-table; do
  gzip -dc "$unpacked/usr/share/man/man1/$page.1.gz" | grep -qF /usr/share/cardtag/examples ||
    fail "$page.1 does not name /usr/share/cardtag/examples"
done
head -n 1 "$unpacked/$doc/copyright" |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright is not in the machine-readable format"
# LICENSE at the root is the licence the copyright file states, word for word.
sed -n 's/^Copyright: /Copyright /p' "$unpacked/$doc/copyright" | head -n 1 >"$scratch/license"
echo >>"$scratch/license"
awk '/^$/ { stanza = 0 } stanza && /^ / { sub(/^ /, ""); if ($0 == ".") $0 = ""; print }
     /^License: / { stanza = 1 }' "$unpacked/$doc/copyright" | sed -n '/^Permission/,$p' >>"$scratch/license"
diff "$scratch/license" "$source/LICENSE" || fail "LICENSE is not the licence of the copyright file"
gzip -dc "$unpacked/$doc/changelog.gz" | head -n 1 | grep -q "^cardtag ($version) " ||
  fail "changelog's latest entry is not $version"

# The binaries: stripped, each one's debug information in the -dbgsym
# package under its build id; hardened; the C++ runtime inside, the C
# library shared.
dpkg-deb -x "$dbgsym" "$scratch/dbgsym"
for f in "$unpacked"/usr/bin/*; do
  file -b "$f" | grep -q ', stripped' || fail "not stripped: $f"
  id=$(readelf -nW "$f" | sed -n 's/.*Build ID: *//p')
  [ -f "$scratch/dbgsym/usr/lib/debug/.build-id/$(echo "$id" | cut -c1-2)/$(echo "$id" | cut -c3-).debug" ] ||
    fail "$f: no debug information for build id $id in the -dbgsym package"
  headers=$(readelf -hlWd "$f")
  for want in 'DYN (Position-Independent Executable file)' GNU_RELRO BIND_NOW; do
    echo "$headers" | grep -qF "$want" || fail "$f: no $want"
  done
  others=$(echo "$headers" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | grep -v -e '^libc[.]so[.]6$' -e '^ld-linux' || :)
  [ -z "$others" ] || fail "$f needs more than the C library: $others"
  # A fortified call and the stack protector show as imports.
  imports=$(readelf --dyn-syms -W "$f")
  echo "$imports" | grep -q '__stack_chk_fail' || fail "$f: no stack protector"
  echo "$imports" | grep -q '__[a-z]*_chk@' || fail "$f: no fortified call"
done
# Every unit compiled at -O3 for link-time optimization, and linked by it
# (the producer GNU GIMPLE), as the release build makes them.
producers=$(find "$scratch/dbgsym/usr/lib/debug" -type f -name '*.debug' -exec readelf -zWp .debug_str {} + 2>/dev/null |
  grep -o 'GNU [A-Z][A-Z+0-9]* [0-9.]* .*' | sort -u)
echo "$producers" | grep -q '^GNU GIMPLE .* -O3' || fail "no unit linked by link-time optimization: $producers"
compiled=$(echo "$producers" | grep '^GNU C++')
[ -n "$compiled" ] || fail "no C++ unit among the producers: $producers"
echo "$compiled" | grep -v -e '-O3.* -flto' && fail "units not compiled at -O3 for link-time optimization (above)"
echo "package test passed"
