#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs one of them for a while:
#   tools/fuzz.sh md2 [SECONDS]      (targets: the fuzz/fuzz_*.cpp names)
set -euo pipefail
cd "$(dirname "$0")/.."
name=${1:?usage: tools/fuzz.sh NAME [SECONDS]}
seconds=${2:-60}
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DVELMORA_UI=OFF \
      -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF -DVELMORA_FUZZ_ENGINE=ON >/dev/null
cmake --build build-fuzz --target "fuzz_$name"
mkdir -p "build-fuzz/corpus/$name"
exec "build-fuzz/bin/fuzz_$name" -max_total_time="$seconds" "build-fuzz/corpus/$name" "fuzz/corpus/$name"
