#!/usr/bin/env bash
# Configures and builds the one tree that ./test.sh and scripts/fuzz.sh share
# (build-asan/): clang, AddressSanitizer and UndefinedBehaviorSanitizer, warnings as
# errors, and the fuzz targets beside the tests on the same libraries, so CI compiles
# the engine once for both. Each target's files compile in batches (DAD_UNITY). The
# benchmarks are left to the normal build (scripts/build.sh): under the sanitizers they
# measure nothing. scripts/test-tree.sh [targets...] (default: all).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-asan -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DDAD_WERROR=ON -DDAD_SANITIZE=ON \
  -DDAD_FUZZ=ON -DDAD_UNITY=ON -DDAD_BENCH=OFF >/dev/null
cmake --build build-asan ${1:+--target "$@"}
