#!/usr/bin/env bash
# `cmake --install` into a scratch prefix: everything lands where a desktop and the programs
# look, and the installed velmora-cli finds its read-only files in share/velmora.
# Usage: check_install.sh BUILD_DIR PREFIX
set -euo pipefail
build=$1 prefix=$2
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/velmora-cli share/velmora/QUAKE2.PAL share/velmora/MDL.KEY share/velmora/sample.aqm \
         share/velmora/help/index.html share/applications/velmora.desktop \
         share/mime/packages/velmora.xml share/thumbnailers/velmora.thumbnailer \
         share/icons/hicolor/scalable/apps/velmora.svg share/icons/hicolor/256x256/apps/velmora.png; do
    [[ -e $prefix/$f ]] || { echo "not installed: $f"; exit 1; }
done
if grep -q '^VELMORA_UI:BOOL=ON' "$build/CMakeCache.txt"; then
    [[ -x $prefix/bin/velmora ]] || { echo "not installed: bin/velmora"; exit 1; }
fi
# Nothing beside the installed executable: the shipped key file can only come from share/.
[[ ! -e $prefix/bin/MDL.KEY && ! -e $prefix/bin/QUAKE2.PAL ]]
home=$(mktemp -d)
trap 'rm -rf "$home" "$prefix"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/.config
keys=$("$prefix/bin/velmora-cli" keys)
grep -q 'F5' <<<"$keys" || { echo "the shipped key bindings were not found: $keys"; exit 1; }
"$prefix/bin/velmora-cli" render "$prefix/share/velmora/sample.aqm" "$home/out.bmp" --size 32x32 \
    --mode flat
[[ -s $home/out.bmp ]]
echo "installed tree is complete and finds its files"
