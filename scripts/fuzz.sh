#!/usr/bin/env bash
# Builds the fuzz targets in the test tree (scripts/test-tree.sh: clang, ASan, UBSan) and
# runs each for SECONDS (default 60) from its seed files, as many at once as there are
# cores. Findings land in build-asan/findings/<target>/; one kept as a regression goes
# into tests/fuzz/regressions/<target>/, which the tests replay.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/phase.sh
seconds=${1:-60}

# Each target and the glob of its seed files.
fuzzers=(
  "read_document_fuzz tests/formats/fixtures/*.quv"
  "import_ase_fuzz tests/formats/fixtures/*.aseprite"
  "export_document_fuzz tests/formats/fixtures/*.quv"
  "read_palette_fuzz tests/fuzz/seeds/read_palette/*"
  "import_image_fuzz tests/fuzz/seeds/import_image/*"
  "import_psd_fuzz tests/fuzz/seeds/import_psd/*"
  "mcp_request_fuzz tests/fuzz/seeds/mcp_request/*"
  "ws_frame_fuzz tests/fuzz/seeds/ws_frame/*"
)
targets=()
for f in "${fuzzers[@]}"; do targets+=("${f%% *}"); done
phase "build the fuzz targets" scripts/test-tree.sh "${targets[@]}"

# One target's run; its output and exit status go beside its findings.
run() {
  local target=$1 seeds=$2
  local corpus findings=build-asan/findings/$target
  corpus=$(mktemp -d)
  mkdir -p "$findings"
  # shellcheck disable=SC2086 # the seeds are a glob
  cp $seeds "$corpus"/ 2>/dev/null || true
  cp "tests/fuzz/seeds/${target%_fuzz}"/* "$corpus"/ 2>/dev/null || true
  local status=0
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
    "build-asan/tests/fuzz/$target" -max_total_time="$seconds" -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" \
    >"$findings.log" 2>&1 || status=$?
  rm -rf "$corpus"
  echo "$status" >"$findings.status"
}

# Each target keeps its full time; they share the cores rather than the minutes.
fuzzAll() {
  local slots f
  slots=$(nproc)
  for f in "${fuzzers[@]}"; do
    while (($(jobs -rp | wc -l) >= slots)); do wait -n || true; done
    run "${f%% *}" "${f#* }" &
  done
  wait
}
phase "fuzz ${#fuzzers[@]} targets for ${seconds}s each" fuzzAll

# The logs in the table's order, so that runs ending together do not interleave.
failed=0
for target in "${targets[@]}"; do
  status=$(cat "build-asan/findings/$target.status")
  echo "== $target (exit $status)"
  cat "build-asan/findings/$target.log"
  [[ "$status" == 0 ]] || failed=1
done
exit "$failed"
