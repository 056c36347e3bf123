#!/usr/bin/env bash
# Start to first frame: from launching the program to its window mapped on a virtual
# display, the median of five starts (the target is 300 ms or less).
# bench/first_frame.sh [program] (default build/dadoderov, a release-like tree)
root="$(cd "$(dirname "$0")/.." && pwd)"
program="${1:-$root/build/dadoderov}"
source "$root/tests/e2e/xvfb_session.sh"
times=()
for _ in 1 2 3 4 5; do
  start=$(date +%s%N)
  startProgram
  end=$(date +%s%N)
  times+=($(( (end - start) / 1000000 )))
  stopProgram
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "first frame: ${sorted[2]} ms median (runs: ${times[*]} ms)"
