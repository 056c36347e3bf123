#!/usr/bin/env bash
# Builds the host tests with clang and ThreadSanitizer and runs them: the host's threads
# (the task pool, each managed state's own lock, the MCP server and its forwarding, the
# agent programs' pipes and waits) are checked here. scripts/tsan.sh [build|test]
# (default both): CI builds the tree beside the ASan tests and runs it after them.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/phase.sh
step=${1:-all}
tests=(lib_tests servers_tests batch_tests mcp_http_tests bridge_tests agent_proc_tests update_tests)
if [[ $step == all || $step == build ]]; then
  CXX=clang++ cmake -S . -B build-tsan -G Ninja -DDAD_ENGINE_ONLY=ON -DDAD_TSAN=ON -DDAD_BENCH=OFF -DDAD_UNITY=ON >/dev/null
  phase "build the TSan tree" cmake --build build-tsan --target "${tests[@]}"
fi
if [[ $step == all || $step == test ]]; then
  TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan.supp" \
    phase "run the host tests under TSan" \
    ctest --test-dir build-tsan --output-on-failure -j "$(nproc)" -R '^(lib|servers|batch|mcp_http|bridge|agent_proc|update)_tests$'
fi
