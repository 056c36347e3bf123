#!/usr/bin/env bash
# A dialog answers the keyboard as on every desktop, end to end on a virtual display:
# Ctrl+comma opens Settings with Close focused, and Return presses it: the dialog is
# gone. Controls are found over AT-SPI in a D-Bus session of its own; keys go in
# through xdotool.
# dialog_keys.sh <program>
program=$1
source "$(dirname "$0")/xvfb_session.sh"

startAccessibilityBus
startProgram
sizeAndFocus

/usr/bin/python3 - "$program_pid" "$window" <<'PY' || { cat "$session/program.log"; exit 1; }
import subprocess, sys, time
from atspi import BUTTONS, named, program_root, showing, until, walk

pid, window = int(sys.argv[1]), sys.argv[2]
root = program_root(pid)

def key(name):
    subprocess.run(["xdotool", "key", "--window", window, name], check=True)
    time.sleep(0.2)

def settings_shown():
    return bool(named(root, "Settings", ("dialog",)))

key("ctrl+comma")
until(lambda: settings_shown() or None, "Ctrl+comma opened no Settings dialog", 8)
until(lambda: named(root, "Close", BUTTONS) or None, "the Settings dialog shows no Close", 8)
key("Return")
until(lambda: not settings_shown(), "Return left the Settings dialog open", 8)
print("Return closed Settings")
PY
stopProgram
