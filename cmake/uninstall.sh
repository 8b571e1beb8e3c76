#!/bin/sh
# make uninstall: removes the files make install's record lists
# (cmake/install_record.cmake), the record last, then the folders that
# install made, deepest first, once they are empty. A file that cannot be
# removed is named with the system's reason; the uninstall then fails and
# keeps the record, so that it can be run again. CMake has no uninstall of
# its own.
#   DESTDIR=... uninstall.sh MANIFEST PREFIX GIVEN
# MANIFEST is the build's install manifest; GIVEN is not empty when PREFIX
# was given rather than the default.
set -u
manifest=$1 prefix=$2 given=$3
destdir=${DESTDIR-}
relative=share/cardtag/installed-files.txt

# The record: beside the install under the PREFIX given, else the one the
# build's install manifest names, else under the default PREFIX; DESTDIR in
# front of each, and of every path they list.
prefix=$(printf '%s\n' "$prefix" | sed -e 's|//*|/|g' -e 's|\(.\)/$|\1|')
record=$prefix/$relative
if [ -z "$given" ] && [ -f "$manifest" ]; then
  named=$(awk -v end="/$relative" 'substr($0, length($0) - length(end) + 1) == end { print; exit }' "$manifest")
  [ -z "$named" ] || [ ! -f "$destdir$named" ] || record=$named
fi
if [ ! -f "$destdir$record" ]; then
  echo "make uninstall: nothing to uninstall: $destdir$record is not there" \
    "(give the PREFIX and DESTDIR make install was given)" >&2
  exit 1
fi
dirs=$(grep '/$' "$destdir$record" | LC_ALL=C sort -r)

refused=0
while IFS= read -r path; do
  case $path in
    */ | */"$relative") continue ;;
  esac
  if [ -e "$destdir$path" ] || [ -L "$destdir$path" ]; then
    rm -f -- "$destdir$path" && echo "Removed $destdir$path" || refused=$((refused + 1))
  else
    # A file in a folder that may not be read looks gone: rm says otherwise.
    rm -f -- "$destdir$path" && echo "Already gone: $destdir$path" || refused=$((refused + 1))
  fi
done <"$destdir$record"
if [ "$refused" -gt 0 ]; then
  echo "make uninstall: $refused files not removed (above); the record stays: $destdir$record" >&2
  [ "$(id -u)" -eq 0 ] || echo "make uninstall: run it with sudo" >&2
  exit 1
fi
rm -f -- "$destdir$record" || exit 1
echo "Removed $destdir$record"
# The build's manifest goes with the install it lists.
if [ -f "$manifest" ] && grep -qxF "$record" "$manifest"; then
  rm -f -- "$manifest"
fi

# Deepest first, so that a folder is empty by the time it is tried.
printf '%s\n' "$dirs" | {
  status=0
  while IFS= read -r dir; do
    [ -n "$dir" ] && [ -d "$destdir$dir" ] && [ ! -L "$destdir${dir%/}" ] || continue
    entries=$(ls -A -- "$destdir$dir" 2>/dev/null) && [ -z "$entries" ] || continue
    rmdir -- "$destdir$dir" && echo "Removed $destdir$dir" || status=1
  done
  exit $status
}
