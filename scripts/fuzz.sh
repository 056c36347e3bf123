#!/usr/bin/env bash
# Builds the fuzz targets with clang, ASan and UBSan, and runs each for SECONDS
# (default 60): the document reader and the exports of what it reads from the document
# fixtures, the Aseprite import from Aseprite files the writer makes.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DDAD_ENGINE_ONLY=ON -DDAD_SANITIZE=ON -DDAD_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz --target read_document_fuzz import_ase_fuzz export_document_fuzz
cmake --build build-fuzz --target read_palette_fuzz

run() {
  local target=$1 seeds=$2
  local corpus
  corpus=$(mktemp -d)
  cp $seeds "$corpus"/ 2>/dev/null || true
  cp "tests/fuzz/seeds/${target%_fuzz}"/* "$corpus"/ 2>/dev/null || true
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
    "build-fuzz/tests/fuzz/$target" -max_total_time="$seconds" -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 "$corpus"
  rm -rf "$corpus"
}
run read_document_fuzz "tests/formats/fixtures/*.quv"
run import_ase_fuzz "tests/formats/fixtures/*.aseprite"
run export_document_fuzz "tests/formats/fixtures/*.quv"
run read_palette_fuzz ""
