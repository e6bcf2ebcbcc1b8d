#!/usr/bin/env bash
# The desktop entry, the thumbnailer entry and the file types as the desktop reads them.
# Usage: check_desktop_files.sh DATA/DESKTOP
set -euo pipefail
src=$1
for tool in desktop-file-validate xmllint update-mime-database; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

out=$(desktop-file-validate "$src/velmora.desktop" 2>&1) || { echo "$out"; exit 1; }
[[ -z $out ]] || { echo "desktop-file-validate: $out"; exit 1; }
xmllint --noout "$src/velmora.xml"
types="model/x-quake-md2 model/x-quake-mdl application/x-velmora-aqm"
for t in $types; do
    grep -q "^MimeType=.*$t;" "$src/velmora.desktop" || { echo "the editor does not open $t"; exit 1; }
    grep -q "^MimeType=.*$t;" "$src/velmora.thumbnailer" || { echo "no thumbnails for $t"; exit 1; }
done
grep -q '^Exec=velmora-cli thumbnail %i %o --size %s$' "$src/velmora.thumbnailer"

# Build a database of our types alone: it must take the file without a complaint and know
# each type by its magic and by its extension.
mkdir -p "$tmp/mime/packages"
cp "$src/velmora.xml" "$tmp/mime/packages/"
err=$(XDG_DATA_DIRS=$tmp update-mime-database "$tmp/mime" 2>&1)
[[ -z $err ]] || { echo "update-mime-database: $err"; exit 1; }
for t in $types; do
    grep -qx "$t" "$tmp/mime/types" || { echo "$t missing from the database"; exit 1; }
done
grep -q 'model/x-quake-md2:\*\.md2' "$tmp/mime/globs2"
grep -q 'model/x-quake-mdl:\*\.mdl' "$tmp/mime/globs2"
grep -q 'application/x-velmora-aqm:\*\.aqm' "$tmp/mime/globs2"
for magic in IDP2 IDPO AQ2 AQM; do
    grep -qa "$magic" "$tmp/mime/magic" || { echo "no magic $magic"; exit 1; }
done
echo "desktop entry, thumbnailer and file types are valid"
