#!/usr/bin/env bash
# Builds the fuzz targets with clang, ASan and UBSan, and runs each for SECONDS
# (default 60) from the seed files in tests/formats/fixtures.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DDAD_ENGINE_ONLY=ON -DDAD_SANITIZE=ON -DDAD_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz --target read_document_fuzz
corpus=$(mktemp -d)
cp tests/formats/fixtures/*.quv "$corpus"/ 2>/dev/null || true
ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
  build-fuzz/tests/fuzz/read_document_fuzz -max_total_time="$seconds" -rss_limit_mb=2048 \
  -max_len=65536 -print_final_stats=1 "$corpus"
rm -rf "$corpus"
