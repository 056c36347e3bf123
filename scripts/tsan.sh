#!/usr/bin/env bash
# Builds the host tests with GCC and ThreadSanitizer, warnings as errors, and runs them:
# the host's threads (the task pool, each managed state's own lock) are checked here, and
# GCC's warnings on the engine and the host, which the clang test tree does not give.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-tsan -G Ninja -DCMAKE_CXX_COMPILER=g++ -DDAD_ENGINE_ONLY=ON -DDAD_TSAN=ON \
  -DDAD_WERROR=ON -DDAD_BENCH=OFF >/dev/null
cmake --build build-tsan --target lib_tests batch_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build-tsan --output-on-failure -j "$(nproc)" -R '^(lib|batch)_tests$'
