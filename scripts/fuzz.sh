#!/usr/bin/env bash
# Builds the fuzz targets with clang, ASan and UBSan, and runs each for SECONDS
# (default 60) from its seed files. Findings land in build-fuzz/findings/<target>/;
# one kept as a regression goes into tests/fuzz/regressions/<target>/, which the tests
# replay.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

# Each target and the glob of its seed files.
fuzzers=(
  "read_document_fuzz tests/formats/fixtures/*.quv"
  "import_ase_fuzz tests/formats/fixtures/*.aseprite"
  "export_document_fuzz tests/formats/fixtures/*.quv"
  "read_palette_fuzz tests/fuzz/seeds/read_palette/*"
  "import_image_fuzz tests/fuzz/seeds/import_image/*"
  "import_psd_fuzz tests/fuzz/seeds/import_psd/*"
)
targets=()
for f in "${fuzzers[@]}"; do targets+=("${f%% *}"); done

# The engine libraries alone, built once for every target, carrying coverage.
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DDAD_ENGINE_ONLY=ON -DDAD_SANITIZE=ON -DDAD_FUZZ=ON \
  -DDAD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz --target "${targets[@]}"

run() {
  local target=$1 seeds=$2
  local corpus findings=build-fuzz/findings/$target
  corpus=$(mktemp -d)
  mkdir -p "$findings"
  # shellcheck disable=SC2086 # the seeds are a glob
  cp $seeds "$corpus"/ 2>/dev/null || true
  cp "tests/fuzz/seeds/${target%_fuzz}"/* "$corpus"/ 2>/dev/null || true
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
    "build-fuzz/tests/fuzz/$target" -max_total_time="$seconds" -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="$findings/" "$corpus"
  rm -rf "$corpus"
}
for f in "${fuzzers[@]}"; do
  run "${f%% *}" "${f#* }"
done
