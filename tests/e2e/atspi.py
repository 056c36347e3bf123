"""What the end-to-end scripts use to find and press the program's controls over AT-SPI.

The scripts' session (xvfb_session.sh) puts this folder on PYTHONPATH, so a script's
Python reads `from atspi import ...`.
"""
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

BUTTONS = ("push button", "toggle button", "check box")  # checkable buttons read as check boxes
TEXTS = ("label", "static", "text")


def until(check, what, seconds=10, every=0.1):
    """The first truthy answer of check(), asked again until `seconds` have passed.

    A call the bus leaves unanswered (a busy program, a node gone mid-walk) counts as
    not yet: under load the program may answer a moment later."""
    end = time.monotonic() + seconds
    while True:
        try:
            found = check()
        except GLib.GError as failed:
            found, last = None, failed
        else:
            last = None
        if found:
            return found
        if time.monotonic() >= end:
            raise AssertionError(what if last is None else f"{what} ({last.message})")
        time.sleep(every)


def program_root(pid, seconds=20):
    """The accessible application of the process `pid`, once it shows its window."""
    def found():
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            a = desktop.get_child_at_index(i)
            if a is not None and a.get_process_id() == pid and a.get_child_count() > 0:
                return a
        return None
    return until(found, "the program never appeared on the accessibility bus", seconds)


def walk(node, depth=0, stop_at=()):
    """Every node under `node`, depth first; not into nodes whose role is in `stop_at`."""
    if node is None or depth > 60:
        return
    yield node
    if depth > 0 and node.get_role_name() in stop_at:
        return
    for i in range(node.get_child_count()):
        yield from walk(node.get_child_at_index(i), depth + 1, stop_at)


def showing(n):
    return n.get_state_set().contains(Atspi.StateType.SHOWING)


def checked(n):
    return n.get_state_set().contains(Atspi.StateType.CHECKED)


def named(root, name, roles=None, shown=True):
    """The nodes under `root` called `name` (or whose name passes `name` if it is callable)."""
    test = name if callable(name) else (lambda s: s == name)
    return [n for n in walk(root)
            if test(n.get_name() or "") and (roles is None or n.get_role_name() in roles)
            and (showing(n) or not shown)]


def actions(n):
    try:
        return [Atspi.Action.get_action_name(n, i) for i in range(Atspi.Action.get_n_actions(n))]
    except Exception:
        return []


def press(n, prefer=("press", "click", "toggle")):
    """Runs the first of `prefer` (any case) that the node offers."""
    names = [a.lower() for a in actions(n)]
    for want in prefer:
        if want in names:
            Atspi.Action.do_action(n, names.index(want))
            return
    raise AssertionError((n.get_name(), actions(n)))


def extents(n):
    return Atspi.Component.get_extents(n, Atspi.CoordType.SCREEN)


def focus(n):
    Atspi.Component.grab_focus(n)
