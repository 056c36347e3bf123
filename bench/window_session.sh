# Sourced by the benchmarks that run the real window beside the bare Qt window: checks
# that the build holds the three programs, starts the virtual display session and gives
# the figures' helpers. Needs $root and $build.
program="$build/dadoderov"
bare="$build/bench/dad_bare_window"
writer="$build/bench/dad_maximal_document"
for tool in "$program" "$bare" "$writer"; do
  [[ -x "$tool" ]] || { echo "missing $tool (build the dadoderov, dad_bare_window and dad_maximal_document targets)" >&2; exit 1; }
done
source "$root/tests/e2e/xvfb_session.sh"

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
mib() { echo "scale=1; $1 / 1024" | bc -l; }
