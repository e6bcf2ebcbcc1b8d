#!/usr/bin/env bash
# Builds Velmora with its tests (installing what it needs) and runs the whole suite.
# VELMORA_SANITIZE=ON builds everything with AddressSanitizer and UBSan (CI does).
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
velmora_install "${VELMORA_PACKAGES[@]}" "${VELMORA_TEST_PACKAGES[@]}"
sanitize=${VELMORA_SANITIZE:-OFF}
if [[ $sanitize == ON ]]; then
    export VELMORA_BUILD_DIR=${VELMORA_BUILD_DIR:-build-asan}
fi
velmora_build -DVELMORA_UI=ON -DVELMORA_SANITIZE="$sanitize"
export QT_QPA_PLATFORM=offscreen
cd "${VELMORA_BUILD_DIR:-build}"
ctest --output-on-failure -j "$(nproc 2>/dev/null || echo 2)"
