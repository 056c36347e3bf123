#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and with AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan/, see scripts/test-tree.sh), and runs every test:
# the engine and host suites, the program as processes, the outside readers and the fuzz
# regressions.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/phase.sh
phase "install missing packages" scripts/install-deps.sh
phase "build the test tree" scripts/test-tree.sh
QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  phase "run the tests" ctest --test-dir build-asan --output-on-failure -j "$(nproc)"
