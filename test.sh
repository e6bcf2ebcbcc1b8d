#!/usr/bin/env bash
# Builds Velmora with its tests (installing what it needs) and runs the whole suite.
# VELMORA_SANITIZE=ON builds everything with AddressSanitizer and UBSan (CI does).
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
# The Windows check's cross compiler and Wine come with the test packages (CI runs the check).
velmora_install "${VELMORA_PACKAGES[@]}" "${VELMORA_TEST_PACKAGES[@]}" "${VELMORA_WINDOWS_PACKAGES[@]}"
velmora_install_node_tools
sanitize=${VELMORA_SANITIZE:-OFF}
build_flags=(-DVELMORA_UI=ON -DVELMORA_SANITIZE="$sanitize")
if [[ $sanitize == ON ]]; then
    export VELMORA_BUILD_DIR=${VELMORA_BUILD_DIR:-build-asan}
    # Unoptimised with line tables: a third of the compile time, and the suite still runs in
    # seconds under the sanitizers.
    # Benchmarks measure nothing under the sanitizers; they are built by the plain test build.
    build_flags+=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O0 -g1" -DVELMORA_BENCH=OFF)
fi
velmora_build "${build_flags[@]}"
export QT_QPA_PLATFORM=offscreen
cd "${VELMORA_BUILD_DIR:-build}"
ctest --output-on-failure -j "$(nproc 2>/dev/null || echo 2)"
