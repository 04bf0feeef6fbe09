#!/bin/bash
# Usage: cryptlib_zip.sh CRYPTLIB_REPOSITORY SBBS_TREE
# Makes SBBS_TREE/3rdp/dist/cryptlib.zip, the cryptlib 3.4.8 source Synchronet's 3rdp
# build unpacks and patches, from the tag v3.4.8 of cryptlib's repository (a clone or a
# bare one). That tag already holds a few of the changes Synchronet patches in; they are
# taken out first, so that every patch of the build applies in its order.
set -euo pipefail
repository=$1 build=$2/3rdp/build zip=$(cd "$2/3rdp/dist" && pwd)/cryptlib.zip
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/base"
git --git-dir="$(git -C "$repository" rev-parse --absolute-git-dir)" archive v3.4.8 | tar -x -C "$work/base"
cp -a "$work/base" "$work/patched"
for p in $(grep -o 'patch -b -p0 -d $(CRYPT_SRC) < [^ ]*' "$build/GNUmakefile" | awk '{print $NF}'); do
  if ! patch -p0 -d "$work/patched" --dry-run -f -s <"$build/$p" >/dev/null; then
    patch -p0 -d "$work/patched" -R -f -s <"$build/$p" >/dev/null
    patch -p0 -d "$work/base" -R -f -s <"$build/$p" >/dev/null
    echo "cryptlib: $p is in v3.4.8 already; taken out before zipping"
  fi
  patch -p0 -d "$work/patched" -f -s <"$build/$p" >/dev/null
done
rm -f "$zip"
(cd "$work/base" && zip -qr -X "$zip" .)
