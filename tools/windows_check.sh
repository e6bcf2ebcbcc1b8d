#!/usr/bin/env bash
# Proves the logic portable: cross-builds the logic layers, their unit tests and velmora-cli.exe
# for 64-bit Windows with MinGW-w64 into build-win/, runs the tests under wine64, then runs
# `info`, `convert` (MD2, MDL and AQM into each other) and `render` on the fixtures with the
# Windows and the Linux velmora-cli and compares what they write byte for byte.
#
#   tools/windows_check.sh            installs what it needs (as root), builds, checks
#   VELMORA_LINUX_CLI=build-asan/bin/velmora-cli tools/windows_check.sh   reuse a Linux build
#
# Exit status 0 when everything matches; the seconds each stage took are printed.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh
start=$SECONDS
stage() { echo "== $1 ($((SECONDS - start)) s so far)"; }

velmora_install "${VELMORA_PACKAGES[@]}" "${VELMORA_WINDOWS_PACKAGES[@]}"
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
[[ -x $wine ]] || { echo "wine64 is not installed" >&2; exit 1; }

win=${VELMORA_WINDOWS_BUILD_DIR:-build-win}
jobs=${VELMORA_JOBS:-$(nproc 2>/dev/null || echo 2)}
stage "cross build into $win"
# Unoptimised and without debug information: it compiles in half the time, and the results
# must be the same at every optimisation level anyway.
cmake -S . -B "$win" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 -DVELMORA_UI=OFF -DVELMORA_BENCH=OFF \
    -DVELMORA_FUZZ=OFF >/dev/null
cmake --build "$win" -j "$jobs"

linux_cli=${VELMORA_LINUX_CLI:-}
if [[ -z $linux_cli ]]; then
    stage "Linux velmora-cli into build/"
    VELMORA_BUILD_DIR=build VELMORA_TARGETS=velmora-cli velmora_build -DVELMORA_UI=OFF >/dev/null
    linux_cli=build/bin/velmora-cli
fi
linux_cli=$(realpath "$linux_cli")
windows_cli=$(realpath "$win/bin/velmora-cli.exe")

export WINEDEBUG=-all WINEPREFIX=${WINEPREFIX:-$(realpath -m "$win")/wine-prefix}
# Neither program may read anything of the user's: the files come from beside the executables.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config
mkdir -p "$HOME"

stage "unit tests under wine64"
failed=0
for test in "$win"/bin/test_*.exe; do
    # Each program runs whole, once: a Wine start per test case would take minutes.
    if ! out=$(timeout 300 "$wine" "$test" --gtest_brief=1 2>&1); then
        echo "$out" | grep -E '^\[  FAILED|Failure' >&2 || echo "$out" | tail -20 >&2
        failed=1
    fi
    echo "$(basename "$test"): $(echo "$out" | grep -E '^\[  PASSED|tests? ran' | tail -1)"
done
[[ $failed == 0 ]] || { echo "unit tests failed under Wine" >&2; exit 1; }

stage "velmora-cli: Linux and Windows outputs"
fixtures=../shared/fixtures
models=(data/sample.aqm)
for f in md2/faerie.md2 md2/dolphin.md2 mdl/armor.mdl mdl/steg.mdl mdl/flame.mdl; do
    [[ -f $fixtures/$f ]] && models+=("$fixtures/$f")
done
[[ ${#models[@]} -gt 1 ]] || echo "shared fixtures not found: only the sample is compared"

# run SIDE ARGS...: velmora-cli of one side, in that side's folder, on copies of the models
# (relative names, so both print the same ones).
run() {
    local side=$1
    shift
    if [[ $side == linux ]]; then
        (cd "$scratch/linux" && "$linux_cli" "$@")
    else
        (cd "$scratch/windows" && "$wine" "$windows_cli" "$@")
    fi
}
for side in linux windows; do
    mkdir -p "$scratch/$side/in"
    cp "${models[@]}" "$scratch/$side/in/"
done
compared=0
for side in linux windows; do
    for m in "${models[@]}"; do
        name=$(basename "$m")
        stem=${name%.*}
        ext=${name##*.}
        # Standard output is text: Windows ends its lines with CR LF.
        run $side info "in/$name" --frames | tr -d '\r' >"$scratch/$side/$stem.info.txt"
        for to in md2 mdl aqm; do
            [[ $to == "${ext,,}" ]] && continue
            run $side convert "in/$name" "$stem.$to" >/dev/null 2>&1
        done
        run $side render "in/$name" "$stem.camera.bmp" --size 160x120 \
            --mode textured-gouraud >/dev/null 2>&1
        run $side render "in/$name" "$stem.xz.bmp" --pane xz --size 160x120 --grid \
            >/dev/null 2>&1
    done
done
# The converted models render and read back too: the second generation goes through the
# other readers and writers.
for side in linux windows; do
    for f in "$scratch/$side"/*.md2 "$scratch/$side"/*.mdl; do
        [[ -e $f ]] || continue
        name=$(basename "$f")
        run $side convert "$name" "again.${name//./_}.aqm" >/dev/null 2>&1
    done
done
(cd "$scratch/linux" && find . -path ./in -prune -o -type f -print | sort) >"$scratch/linux.list"
(cd "$scratch/windows" && find . -path ./in -prune -o -type f -print | sort) >"$scratch/windows.list"
if ! diff -u "$scratch/linux.list" "$scratch/windows.list"; then
    echo "the two programs wrote different files" >&2
    exit 1
fi
mismatch=0
while read -r f; do
    if cmp -s "$scratch/linux/$f" "$scratch/windows/$f"; then
        compared=$((compared + 1))
    else
        echo "differs: $f" >&2
        mismatch=1
    fi
done <"$scratch/linux.list"
[[ $mismatch == 0 ]] || { echo "Windows and Linux outputs differ" >&2; exit 1; }
echo "$compared files identical (${#models[@]} models: info, convert, render, reconverted)"
stage "done"
