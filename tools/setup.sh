#!/usr/bin/env bash
# Shared by run.sh and test.sh: installs the Debian packages the build needs when they are
# missing, then configures and builds into build/ (or $VELMORA_BUILD_DIR).
set -euo pipefail

# Packages for building and running the editor.
VELMORA_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libcli11-dev
                  nlohmann-json3-dev libtinygltf-dev libpng-dev libgtest-dev libgmock-dev libbenchmark-dev)
# Extra packages for the test suite: a display server for screenshots and independent readers.
VELMORA_TEST_PACKAGES=(xvfb xauth assimp-utils openscenegraph lib3ds-dev python3-pil imagemagick
                       clang-format-14 desktop-file-utils libxml2-utils shared-mime-info dpkg-dev)
# tools/windows_check.sh: the MinGW-w64 cross compiler, Wine, GoogleTest's sources, and LLVM's
# linker (GNU ld takes half a minute for each statically linked test program).
VELMORA_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix wine64 googletest libstb-dev lld)
# tools/make_deb.sh: the package's own checks.
VELMORA_PACKAGE_PACKAGES=(dpkg-dev lintian)

# The glTF validator (npm) goes into tools/node_modules when npm is there; the tests that use
# it skip themselves otherwise.
velmora_install_node_tools() {
    local tools
    tools="$(dirname "${BASH_SOURCE[0]}")"
    [[ -d "$tools/node_modules/gltf-validator" ]] && return 0
    if command -v npm >/dev/null; then
        (cd "$tools" && npm install --no-audit --no-fund --silent) ||
            echo "Could not install the glTF validator; its tests will be skipped" >&2
    else
        echo "npm not found: the glTF validator's tests will be skipped" >&2
    fi
}

velmora_missing_packages() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    echo "${missing[@]:-}"
}

velmora_install() {
    local missing
    missing=$(velmora_missing_packages "$@")
    [[ -z "$missing" ]] && return 0
    local cmd="apt-get install -y --no-install-recommends $missing"
    if [[ $(id -u) -eq 0 ]]; then
        echo "Installing: $missing"
        DEBIAN_FRONTEND=noninteractive apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $cmd
    elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
        echo "Installing: $missing"
        sudo DEBIAN_FRONTEND=noninteractive apt-get update -qq
        sudo DEBIAN_FRONTEND=noninteractive $cmd
    else
        echo "Velmora needs these Debian packages. Install them with:" >&2
        echo "  sudo apt-get update && sudo $cmd" >&2
        exit 1
    fi
}

# True when the Windows check can run: the MinGW-w64 cross compiler and wine64 are installed.
velmora_windows_tools_present() {
    command -v x86_64-w64-mingw32-g++-posix >/dev/null &&
        { command -v wine64 >/dev/null || [[ -x /usr/lib/wine/wine64 ]]; }
}

# velmora_build [CMAKE_ARGS...]: configures and builds everything, or only the targets named in
# VELMORA_TARGETS.
velmora_build() {
    local dir=${VELMORA_BUILD_DIR:-build}
    local jobs targets=()
    jobs=$(nproc 2>/dev/null || echo 2)
    [[ -n ${VELMORA_TARGETS:-} ]] && targets=(--target ${VELMORA_TARGETS})
    cmake -S . -B "$dir" -G Ninja "$@"
    cmake --build "$dir" -j "$jobs" "${targets[@]}"
}
