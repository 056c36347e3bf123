#!/usr/bin/env bash
# Writes src/app/startup_order.txt: the functions of the program and its window module
# that run from launch until the window has been idle for a moment. The linker puts
# them side by side (src/app/CMakeLists.txt), so start-up reads and maps about a megabyte
# of code instead of pages scattered over the whole binaries. A stale list costs only that locality; run this after large changes
# to what start-up does.   scripts/startup_order.sh [BUILD_DIR] (default build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
out="$root/src/app/startup_order.txt"
for tool in valgrind callgrind_control xdotool; do
  command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 1; }
done
source "$root/tests/e2e/xvfb_session.sh"
startXvfb
trap 'stopXvfb; rm -rf "$session"' EXIT

# Callgrind records every function that runs; the mangled names are what the linker matches.
profile="$session/callgrind.out"
valgrind --tool=callgrind --demangle=no --dump-instr=no --callgrind-out-file="$profile" \
  "$build/dadoderov" >"$session/program.log" 2>&1 &
pid=$!
for _ in $(seq 1 600); do
  xdotool search --onlyvisible --name "Dad Oderov" >/dev/null 2>&1 && break
  kill -0 "$pid" 2>/dev/null || { cat "$session/program.log" >&2; exit 1; }
  sleep 0.2
done
sleep 3  # the idle window's timers and deferred work
callgrind_control -d "$pid" >/dev/null
sleep 1
kill -9 "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true

# The dump of the program itself (a forked child writes one of its own, without the window).
dump=$(grep -l "^pid: $pid\$" "$profile"* | head -1)
python3 - "$dump" "$build/dadoderov" "$build/libdadoderov-window.so" >"$out" <<'EOF'
import re, sys
dump, *binaries = sys.argv[1:]
objects, names, order, current = {}, {}, [], None
for line in open(dump, errors="replace"):
    m = re.match(r"^(c?ob|c?fn)=\((\d+)\)(?: (.*))?", line)
    if not m:
        continue
    kind, key, name = m.groups()
    table = objects if kind.endswith("ob") else names
    if name:
        table[key] = name.strip()
    if kind == "ob":
        current = objects[key]
    elif kind == "fn" and current in binaries:
        order.append(names[key])
# Sorted, so that a new list differs from the old one only by what start-up runs.
for name in sorted({n for n in order if re.match(r"^_Z|^[A-Za-z_]\w*$", n)}):
    print(name)
EOF
echo "$(wc -l <"$out") functions in $out"
