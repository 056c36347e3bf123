# Sourced by the build and test scripts. phase NAME COMMAND [ARGS...] runs one step and
# prints when it starts and what it took: wall time, and the CPU seconds of its processes,
# which other work on a shared machine disturbs less (on N free cores, wall ~ CPU / N).

# User plus system time of this shell's finished children, in clock ticks.
childCpuTicks() {
  local stat
  stat=$(</proc/$$/stat)
  stat=${stat##*) }  # the fields after the command name
  read -ra fields <<<"$stat"
  echo $((fields[13] + fields[14]))  # cutime, cstime
}

phase() {
  local name=$1; shift
  local start=$SECONDS ticks status=0
  ticks=$(childCpuTicks)
  echo "== $name: started $(date +%T)"
  "$@" || status=$?
  local wall=$((SECONDS - start)) cpu=$((($(childCpuTicks) - ticks) / $(getconf CLK_TCK)))
  printf '== %s: %dm%02ds wall, %ds CPU%s\n' "$name" $((wall / 60)) $((wall % 60)) "$cpu" \
    "$([[ $status == 0 ]] || echo ", failed ($status)")"
  return "$status"
}
