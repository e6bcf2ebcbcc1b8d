#!/usr/bin/env bash
# Builds the Debian package: a release build of the programs into build-deb/ (or
# $VELMORA_BUILD_DIR), then `cpack -G DEB`, then lintian when it is installed.
# The package lands in build-deb/; install it with `apt-get install ./build-deb/velmora_*.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh
velmora_install "${VELMORA_PACKAGES[@]}" "${VELMORA_PACKAGE_PACKAGES[@]}"
export VELMORA_BUILD_DIR=${VELMORA_BUILD_DIR:-build-deb}
VELMORA_TARGETS="velmora velmora-cli" velmora_build -DCMAKE_BUILD_TYPE=Release -DVELMORA_UI=ON \
    -DVELMORA_SANITIZE=OFF -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF -DVELMORA_FUZZ=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr
rm -f "$VELMORA_BUILD_DIR"/velmora_*.deb
(cd "$VELMORA_BUILD_DIR" && cpack -G DEB)
deb=$(echo "$VELMORA_BUILD_DIR"/velmora_*.deb)
echo "Package: $deb"
if command -v lintian >/dev/null; then
    # Errors fail the script; warnings are shown.
    lintian --fail-on error "$deb"
else
    echo "lintian is not installed: the package was not checked"
fi
