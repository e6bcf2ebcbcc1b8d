#!/usr/bin/env bash
# The Debian package of this build, unpacked (not installed) into a scratch folder: the programs
# in it run and find their files. Usage: check_deb.sh BUILD_DIR MODEL_FOR_THUMBNAIL
# Making the package takes seconds to tens of seconds (a sanitizer build's programs are large):
# it runs when VELMORA_PACKAGE_TEST=1, as CI sets it.
set -euo pipefail
build=$1 model=$2
[[ ${VELMORA_PACKAGE_TEST:-0} == 1 ]] || { echo "SKIP: set VELMORA_PACKAGE_TEST=1 to run"; exit 77; }
for tool in cpack dpkg-deb dpkg-shlibdeps; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
(cd "$build" && cpack -G DEB -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log"; exit 1; }
deb=$(echo "$tmp"/pkg/velmora_*.deb)
[[ -f $deb ]] || { echo "no package made"; cat "$tmp/cpack.log"; exit 1; }
dpkg-deb -f "$deb" Depends | grep -q 'libpng' || { echo "Depends lacks libpng"; exit 1; }
if grep -q '^VELMORA_UI:BOOL=ON' "$build/CMakeCache.txt"; then
    dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || { echo "Depends lacks Qt"; exit 1; }
fi
dpkg-deb -x "$deb" "$tmp/root"
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/.config
cli=$tmp/root/usr/bin/velmora-cli
info=$("$cli" info "$tmp/root/usr/share/velmora/sample.aqm")
grep -qi 'frames' <<<"$info" || { echo "info said: $info"; exit 1; }
"$cli" thumbnail "$model" "$tmp/thumb.png" --size 64
# PNG signature, 64 x 64, 8-bit RGBA.
header=$(od -An -tx1 -N26 "$tmp/thumb.png" | tr -d ' \n')
[[ $header == 89504e470d0a1a0a0000000d4948445200000040000000400806 ]] ||
    { echo "not a 64 x 64 RGBA PNG: $header"; exit 1; }
echo "package unpacks; its velmora-cli reads the sample and draws $(basename "$model")"
