#!/usr/bin/env bash
# The agent chat in the first window, 800 x 600, over AT-SPI against the stand-in agent:
# the panel's input lies on the screen and inside the window, a message typed into it is
# sent with Enter, and its turn ends with the stand-in's tool chip in the transcript.
# agent_first_window.sh <program>
program=$1
here=$(cd "$(dirname "$0")" && pwd)
XVFB_SCREEN=800x600 source "$here/xvfb_session.sh"
startAccessibilityBus

mkdir -p "$HOME/.dadoderov"
printf '{\n  "agent.enabled": true\n}\n' >"$HOME/.dadoderov/settings.json"
stateDir="$HOME/.local/share/com.zudel.dadoderov"
mkdir -p "$stateDir"
printf '{"x": 0, "y": 0, "width": 800, "height": 600, "maximized": false}\n' >"$stateDir/.window-state.json"
export DADODEROV_AGENT_MOCK=ok
startProgram
xdotool windowfocus --sync "$window"
eval "$(xdotool getwindowgeometry --shell "$window")"

/usr/bin/python3 - "$program_pid" "$X" "$Y" "$WIDTH" "$HEIGHT" <<'PY' || { cat "$session/program.log"; exit 1; }
import subprocess, sys, time
from atspi import Atspi, extents, focus, named, press, program_root, showing, until, walk

pid = int(sys.argv[1])
wx, wy, ww, wh = map(int, sys.argv[2:6])
root = program_root(pid, 60)
press(until(lambda: (named(root, "AI Agent") or [None])[0], "no AI Agent tab in the dock"), ("press", "click", "toggle"))
box = until(lambda: (named(root, "Ask for an edit…", ("text", "paragraph", "entry")) or [None])[0], "the panel never got ready", 30)
r = extents(box)
x, y, w, h = r.x, r.y, r.width, r.height
print(f"agent input at {x},{y} {w}x{h} in the window {wx},{wy} {ww}x{wh}")
assert wx <= x and wy <= y and x + w <= wx + ww and y + h <= wy + wh, "the agent input lies outside the window"
focus(box)
time.sleep(0.3)
subprocess.run(["xdotool", "type", "--delay", "20", "Draw a red pixel at 1,1"], check=True)
subprocess.run(["xdotool", "key", "Return"], check=True)
def said():
    texts = [f"{n.get_role_name()}:{n.get_name()}" for n in walk(root) if showing(n) and n.get_role_name() in ("label", "text", "list item")]
    focused = [n.get_name() for n in walk(root) if n.get_state_set().contains(Atspi.StateType.FOCUSED)]
    return f"the input holds {Atspi.Text.get_text(box, 0, -1)!r}, the focus is on {focused}, showing {texts[-30:]}"
# The transcript of the small window shows its last rows: the chip may have scrolled
# above them by the time the tree is read.
try:
    until(lambda: named(root, "quv_apply_ops", shown=False), "no quv_apply_ops chip in the transcript", 30)
    until(lambda: named(root, "Send", ("push button",)), "the turn never ended", 30)
    # The input has the keys again for the next message.
    until(lambda: box.get_state_set().contains(Atspi.StateType.FOCUSED), "the input lost the keys to its turn", 10)
except AssertionError as e:
    raise AssertionError(f"{e}; {said()}")
print("the message went with Enter, the stand-in's turn ended with its chip, and the input has the keys again")
PY
