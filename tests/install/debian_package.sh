# The Debian package of the build tree: named, versioned and owned as Debian expects, holding the
# installed files under /usr (the manual page gzipped, with no time stamp), with a Depends line
# that names the package of every shared library the program links; the program in it runs.
# Usage: debian_package.sh CPACK BUILD-DIR SOURCE-DIR DESKTOP-ENTRY (1 where the window is built)
set -uo pipefail
cpack=$1 build=$2 source=$3 desktop=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$cpack" --config "$build/CPackConfig.cmake" -B "$work" > "$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
version=$("$build/bcv-app" --version < /dev/null)
version=${version#bcv-app }
architecture=$(dpkg --print-architecture)
deb=$work/bcv-app_${version}_$architecture.deb
[ -f "$deb" ] || fail "no $(basename "$deb"); made: $(cd "$work" && ls ./*.deb)"

[ "$(dpkg-deb -f "$deb" Package)" = bcv-app ] || fail "Package: $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version: $(dpkg-deb -f "$deb" Version)"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$architecture" ] || fail "Architecture: $(dpkg-deb -f "$deb" Architecture)"
dpkg-deb -f "$deb" Maintainer | grep -q "<.*@.*>" || fail "Maintainer: $(dpkg-deb -f "$deb" Maintainer)"
dpkg-deb -f "$deb" Description | grep -q "BRINE.APP" || fail "Description: $(dpkg-deb -f "$deb" Description)"

expected="./usr/bin/bcv-app ./usr/share/doc/bcv-app/README.md ./usr/share/man/man1/bcv-app.1.gz"
[ "$desktop" = 1 ] && expected="$expected ./usr/share/applications/bcv-app.desktop"
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort | tr '\n' ' ')
[ "$files" = "$(tr ' ' '\n' <<< "$expected" | sort | tr '\n' ' ')" ] || fail "the package holds: $files"
owners=$(dpkg-deb -c "$deb" | awk '{ print $2 }' | sort -u | tr '\n' ' ')
[ "$owners" = "root/root " ] || fail "owners in the package: $owners"

dpkg-deb -x "$deb" "$work/root"
empty=$(find "$work/root" -mindepth 1 -type d -empty)
[ -z "$empty" ] || fail "empty folders in the package: $empty"
program=$work/root/usr/bin/bcv-app
"$program" --help < /dev/null | grep -q "^Usage: bcv-app" || fail "the packaged program gives no usage text"
page=$work/root/usr/share/man/man1/bcv-app.1.gz
gzip -dc "$page" | cmp -s - "$source/doc/bcv-app.1" || fail "the packaged manual page differs from doc/bcv-app.1"
[ "$(od -An -tx1 -j4 -N4 "$page" | tr -d ' ')" = 00000000 ] || fail "the packaged manual page has a time stamp"
readelf -S "$program" | grep -q "\.debug_info" && fail "the packaged program is not stripped"

depends=$(dpkg-deb -f "$deb" Depends)
depended=$(sed 's/([^)]*)//g; s/[|,]/\n/g' <<< "$depends" | tr -d ' ')
libraries=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ -n "$libraries" ] || fail "the program links no shared library"
for library in $libraries; do
  path=$(ldd "$program" | awk -v name="$library" '$1 == name { print $3 }')
  owner=$(dpkg-query -S "$path" 2> /dev/null || dpkg-query -S "${path#/usr}" 2> /dev/null || dpkg-query -S "/usr$path" 2> /dev/null)
  owner=${owner%%:*}
  [ -n "$owner" ] || fail "no Debian package holds $library ($path)"
  grep -Fxq "$owner" <<< "$depended" || fail "Depends does not name $owner for $library: $depends"
done
echo "ok"
