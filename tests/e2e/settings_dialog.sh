#!/usr/bin/env bash
# The settings dialog as a user drives it, end to end on a virtual display: its key
# opens it, the pen is rebound to Q by key capture, the theme set to dark and the
# language to Japanese; once it is closed the window is dark, in Japanese and the pen
# answers Q, and after a restart all three are kept. Controls are found over AT-SPI in a
# D-Bus session of its own; keys go in through xdotool.
# settings_dialog.sh <program>
program=$1
source "$(dirname "$0")/xvfb_session.sh"

startAccessibilityBus
settings="$HOME/.dadoderov/settings.json"

# The window's mean brightness, 0 to 1.
brightness() {
  import -window "$window" -colorspace Gray -format '%[fx:mean]' info: 2>/dev/null
}

# drive.py <step> <pid> <window>: "change" rebinds, switches and closes the dialog;
# "check" finds the window dark-themed by the caller, in Japanese, with the pen on Q.
cat >"$session/drive.py" <<'PY'
import subprocess, sys, time
from atspi import BUTTONS, checked, program_root, walk, showing, named, until, press as run

step, pid, window = sys.argv[1], int(sys.argv[2]), sys.argv[3]

def key(*names):
    subprocess.run(["xdotool", "key", "--window", window, *names], check=True)
    time.sleep(0.2)

# Rows scrolled out of the page's view are not showing, but are there to press.
def control(role, name, shown=True):
    roles = BUTTONS if role == "push button" else (role,)
    return until(lambda: named(root, name, roles, shown), f"no {role} named {name}", 8)[0]

def press(role, name, shown=True):
    run(control(role, name, shown), ("press", "toggle", "click"))
    time.sleep(0.3)

# A combo box reads as its value on Linux; its label comes right before it.
def combo_after(label):
    seen = False
    for n in walk(root):
        if not showing(n):
            continue
        if n.get_role_name() == "label" and n.get_name() == label:
            seen = True
        elif seen and n.get_role_name() == "combo box":
            return n
    return None

def choose(combo, downs):
    run(until(lambda: combo_after(combo), f"no combo box after {combo}", 8), ("press",))  # its list opens, with the keyboard
    time.sleep(0.5)
    for name in ["Down"] * downs + ["Return"]:
        subprocess.run(["xdotool", "key", name], check=True)
        time.sleep(0.2)

root = program_root(pid)

def pen_checked(prefix):
    pens = [n for n in walk(root) if n.get_role_name() in BUTTONS and (n.get_name() or "").startswith(prefix)]
    assert pens, f"no tool button starting {prefix!r}"
    return checked(pens[0])

if step == "change":
    key("ctrl+comma")
    control("push button", "Close")
    press("push button", "Shortcuts")
    press("push button", "Change shortcut for Pen", shown=False)
    key("q")
    press("push button", "Display")
    choose("Theme", 2)       # Match system, Light, Dark
    choose("Language", 1)    # Match system, 日本語, English
    control("push button", "閉じる")
    key("Escape")
    until(lambda: not any(n.get_name() == "閉じる" and showing(n) for n in walk(root)), "the dialog stayed open")
else:
    until(lambda: any(n.get_role_name() == "menu item" and n.get_name() == "ファイル" for n in walk(root))
          or any(n.get_name() == "ファイル" for n in walk(root)), "the menus are not in Japanese")
    key("e")
    until(lambda: pen_checked("消しゴム") or None, "E did not choose the eraser")
    key("q")
    until(lambda: pen_checked("ペン") or None, "Q did not choose the pen")
print(step, "done")
PY

startProgram
sizeAndFocus
light=$(brightness)
/usr/bin/python3 "$session/drive.py" change "$program_pid" "$window" || { cat "$session/program.log"; sleep 1; cat "$settings"; exit 1; }
/usr/bin/python3 "$session/drive.py" check "$program_pid" "$window" || { cat "$session/program.log"; exit 1; }
sleep 0.5
dark=$(brightness)
python3 -c "import sys; sys.exit(0 if float('$dark') < float('$light') - 0.1 else 1)" ||
  { echo "the window is not dark: $light before, $dark after"; exit 1; }

# Written half a second after the last change.
for _ in $(seq 1 50); do grep -q '"ui.language": "ja"' "$settings" 2>/dev/null && break; sleep 0.1; done
grep -q '"appearance.theme": "dark"' "$settings" || { echo "theme not written"; cat "$settings"; exit 1; }
grep -q '"keymap.tool.pen"' "$settings" || { echo "the pen's key not written"; cat "$settings"; exit 1; }
stopProgram

startProgram
sizeAndFocus
again=$(brightness)
python3 -c "import sys; sys.exit(0 if float('$again') < float('$light') - 0.1 else 1)" ||
  { echo "the theme was not kept: $light before, $again after the restart"; exit 1; }
/usr/bin/python3 "$session/drive.py" check "$program_pid" "$window" || { cat "$session/program.log"; exit 1; }
echo "dark, Japanese and the pen on Q, kept across a restart"
