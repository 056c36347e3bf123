# Sourced by the build and test scripts. phase NAME COMMAND [ARGS...] runs one step and
# prints when it starts and what it took: wall time, and the CPU seconds of its processes,
# which other work on a shared machine disturbs less (on N free cores, wall ~ CPU / N).

# Sets ticks to the user plus system time of this shell's finished children, in clock
# ticks. It reads the stat of this very (sub)shell, so it is called without $( ).
readChildTicks() {
  local stat fields
  read -r stat </proc/$BASHPID/stat
  stat=${stat##*) }  # the fields after the command name
  read -ra fields <<<"$stat"
  ticks=$((fields[13] + fields[14]))  # cutime, cstime
}

phase() {
  local name=$1; shift
  local start=$SECONDS ticks status=0 before
  readChildTicks
  before=$ticks
  echo "== $name: started $(date +%T)"
  "$@" || status=$?
  readChildTicks
  local wall=$((SECONDS - start)) cpu=$(((ticks - before) / $(getconf CLK_TCK)))
  printf '== %s: %dm%02ds wall, %ds CPU%s\n' "$name" $((wall / 60)) $((wall % 60)) "$cpu" \
    "$([[ $status == 0 ]] || echo ", failed ($status)")"
  return "$status"
}
