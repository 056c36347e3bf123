# Sourced by the scripts that drive the real program on a virtual display: starts Xvfb
# on a free display and gives a home folder of its own; `startProgram args...` runs the
# program there and waits for its window, whose id lands in $window. The screen is
# 1600 x 1000 unless XVFB_SCREEN names another size.
set -euo pipefail
session=$(mktemp -d)
export HOME="$session/home"
mkdir -p "$HOME"
# The scripts' Python finds its AT-SPI helpers (atspi.py) here.
export PYTHONPATH="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)${PYTHONPATH:+:$PYTHONPATH}"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
program_pid=""
xvfb=""

# Starts Xvfb on a free display and waits until a client can connect to it.
startXvfb() {
  local displayfd
  exec {displayfd}<> <(:)
  Xvfb -displayfd "$displayfd" -screen 0 "${XVFB_SCREEN:-1600x1000}x24" -nolisten tcp >"$session/xvfb.log" 2>&1 &
  xvfb=$!
  read -r -t 10 display <&"$displayfd" || return 1
  exec {displayfd}>&-
  export DISPLAY=":$display"
  for _ in $(seq 1 100); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  return 1
}

stopXvfb() {
  [[ -n "$xvfb" ]] || return 0
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  xvfb=""
}

# A display that a client cannot reach is given up for another.
startDisplay() {
  for attempt in 1 2 3; do
    startXvfb && return 0
    echo "Xvfb on :${display:-?} did not answer (attempt $attempt)"
    cat "$session/xvfb.log"
    stopXvfb
  done
  exit 1
}

# A D-Bus session of the script's own with the accessibility bus, where the program finds
# it as on a desktop, for clients that find controls over AT-SPI; it ends with the session.
bus_pid=""
startAccessibilityBus() {
  local bus
  bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) || { echo "no D-Bus session"; exit 1; }
  export DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$bus")
  bus_pid=$(sed -n 2p <<<"$bus")
  unset AT_SPI_BUS_ADDRESS
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}

# pressNamed <name> [seconds]: the shown control of that accessible name in the running
# program, pressed over AT-SPI; waits for it up to 10 s or the seconds given.
pressNamed() {
  /usr/bin/python3 - "$program_pid" "$1" "${2:-10}" <<'PY'
import sys
from atspi import actions, program_root, walk, showing, until, press
pid, name, seconds = int(sys.argv[1]), sys.argv[2], float(sys.argv[3])
root = program_root(pid)
press(until(lambda: next((n for n in walk(root) if n.get_name() == name and showing(n) and actions(n)), None),
            f"no control named {name}", seconds), ("press", "toggle", "click", "showmenu"))
PY
}

endSession() {
  [[ -n "$program_pid" ]] && stopProgram
  [[ -n "$bus_pid" ]] && { kill "$bus_pid" 2>/dev/null || true; }
  stopXvfb
  rm -rf "$session"
}
trap endSession EXIT
startDisplay

# Runs the program and waits for its window; false when it ended first or never showed.
launchProgram() {
  "$program" "$@" >"$session/program.log" 2>&1 &
  program_pid=$!
  window=""
  for _ in $(seq 1 1500); do
    window=$(xdotool search --onlyvisible --name "Dad Oderov" 2>/dev/null | head -1 || true)
    [[ -n "$window" ]] && return 0
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.02
  done
  kill -0 "$program_pid" 2>/dev/null && return 1  # still running: the session ends it
  wait "$program_pid" 2>/dev/null || true
  program_pid=""
  return 1
}

startProgram() {
  launchProgram "$@" && return 0
  # The display went away under the program: once more on a fresh one.
  if grep -q "could not connect to display" "$session/program.log"; then
    echo "the display :$display went away; starting a new one"
    stopXvfb
    startDisplay
    launchProgram "$@" && return 0
  fi
  echo "the window never showed"
  cat "$session/program.log"
  echo "--- Xvfb on :$display:"
  cat "$session/xvfb.log"
  exit 1
}

# The program must end on a termination signal, dirty tabs or not.
stopProgram() {
  kill "$program_pid" 2>/dev/null || true
  for _ in $(seq 1 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$program_pid" 2>/dev/null; then
    kill -9 "$program_pid" 2>/dev/null || true
    echo "the program did not end on SIGTERM"
    exit 1
  fi
  wait "$program_pid" 2>/dev/null || true
  program_pid=""
}

# saveThroughDialog <path>: Ctrl+S, the save dialog answered by typing the path, and a
# wait for the file; the test ends with the program's log when either does not come.
saveThroughDialog() {
  local target=$1 dialog
  xdotool key --window "$window" ctrl+s
  dialog=$(timeout 15 xdotool search --sync --onlyvisible --name "Save" | head -1) || {
    echo "no save dialog"
    cat "$session/program.log"
    exit 1
  }
  xdotool windowfocus --sync "$dialog"
  xdotool type --delay 5 "$target"
  xdotool key Return
  for _ in $(seq 1 100); do [[ -s "$target" ]] && break; sleep 0.1; done
  [[ -s "$target" ]] || { echo "nothing was saved"; cat "$session/program.log"; exit 1; }
}

# sizeAndFocus: the window set to 1200 × 800 and focused, with time for its layout.
sizeAndFocus() {
  xdotool windowsize --sync "$window" 1200 800
  xdotool windowfocus --sync "$window"
  sleep 0.5
}

# clickFromCorner <dx> <dy>: sizeAndFocus, then a click dx px left of the window's right
# edge and dy px above its foot.
clickFromCorner() {
  sizeAndFocus
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove --window "$window" $((WIDTH - $1)) $((HEIGHT - $2)) click 1
  sleep 0.3
}
