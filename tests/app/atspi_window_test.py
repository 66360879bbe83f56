#!/usr/bin/python3
"""The real window as assistive tools see it, through the accessibility bus.

Run inside an X server and a D-Bus session (tests/app/atspi-window sets both
up): starts showcard, dismisses the credit box through the bus, then reads
back every control's name and role and the canvas's description, types into
the signature box, presses 生成 through the bus and reads the description
again.

    atspi_window_test.py PROGRAM
"""
import os
import subprocess
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

# Debian's bindings mark the action names deprecated without a replacement.
warnings.filterwarnings("ignore", category=DeprecationWarning)

# Generous: the machine running the tests may be busy with others.
TIMEOUT = 60


def fail(message):
    print("atspi-window: " + message, file=sys.stderr)
    sys.exit(1)


def wait_for(what, find, timeout=TIMEOUT):
    until = time.monotonic() + timeout
    while time.monotonic() < until:
        found = find()
        if found:
            return found
        time.sleep(0.2)
    fail("timed out waiting for " + what)


def walk(node, depth=0):
    yield node
    if depth > 20:
        return
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield from walk(child, depth + 1)


def application(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def top_window(app, name_start):
    for i in range(app.get_child_count()):
        window = app.get_child_at_index(i)
        if window is not None and (window.get_name() or "").startswith(name_start):
            return window
    return None


def press(node):
    count = Atspi.Action.get_n_actions(node)
    if count == 0:
        fail("%r offers no action" % node.get_name())
    names = [Atspi.Action.get_action_name(node, i) for i in range(count)]
    Atspi.Action.do_action(node, names.index("Press") if "Press" in names else 0)


def controls(window):
    """Name -> (role name, node) of every named node below the window."""
    found = {}
    for node in walk(window):
        name = node.get_name()
        if name and node is not window:
            found.setdefault(name, (node.get_role_name(), node))
    return found


def main():
    program = sys.argv[1]
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    Atspi.get_desktop(0)  # the accessibility bus up before the program looks for it
    log = open(os.path.join(os.path.dirname(program), "showcard.log"), "w")
    process = subprocess.Popen([program], env=env, stdout=log, stderr=subprocess.STDOUT)
    try:
        run(process)
    finally:
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()


def run(process):
    app = wait_for("showcard on the accessibility bus", lambda: application(process.pid))
    credit = wait_for("the credit box", lambda: top_window(app, "Hemu.Example"))
    ok = wait_for("the credit box's button", lambda: next(
        (n for n in walk(credit) if n.get_role_name() == "push button"), None))
    press(ok)
    window = wait_for("the main window", lambda: top_window(app, "Pinwell"))

    expected = {
        "昵称": "text",
        "QQ": "text",
        "签名": "text",
        "印象": "text",
        "QQ秀": "text",
        "生成": "push button",
        "保存": "push button",
        "名片": "image",
    }
    found = wait_for("the window's controls", lambda: (lambda c: c if "名片" in c else None)(controls(window)))
    for name, role in expected.items():
        if name not in found:
            fail("no control named %s; named: %s" % (name, sorted(found)))
        if found[name][0] != role:
            fail("%s is a %s, not a %s" % (name, found[name][0], role))
    # Only the labels themselves show the colon; no control is named with it
    # or with a mnemonic mark.
    for name, (role, _) in found.items():
        if role != "label" and (name.endswith("：") or "&" in name):
            fail("a %s is named %r" % (role, name))
    print("atspi-window: names and roles: " + ", ".join("%s (%s)" % (n, found[n][0]) for n in expected))

    canvas = found["名片"][1]
    first = "KW-T(581264079)；签名：禾木小站  Hemu.Example；印象：『请添加QQ581264079！』 "
    wait_for("the first card's description", lambda: canvas.get_description() == first, 30)
    print("atspi-window: the first card is described as: " + first)

    # Keys typed into the signature box, as a user types them.
    signature = found["签名"][1]
    Atspi.Component.grab_focus(signature)
    window_id = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "Pinwell"], capture_output=True,
                               text=True, timeout=10).stdout.split()
    if not window_id:
        fail("no X window for the main window")
    subprocess.run(["xdotool", "windowfocus", "--sync", window_id[0]], timeout=10)
    wait_for("the signature box's focus", lambda: signature.get_state_set().contains(Atspi.StateType.FOCUSED), 30)
    subprocess.run(["xdotool", "key", "--clearmodifiers", "End"], timeout=10, check=True)
    subprocess.run(["xdotool", "type", "--delay", "50", " typed"], timeout=20, check=True)
    typed = "禾木小站  Hemu.Example typed"
    wait_for("the typed text in the box", lambda: Atspi.Text.get_text(signature, 0, -1) == typed, 30)

    press(found["生成"][1])
    second = "KW-T(581264079)；签名：%s；印象：『请添加QQ581264079！』 " % typed
    wait_for("the description of the card composed after typing", lambda: canvas.get_description() == second, 30)
    print("atspi-window: after typing and 生成 the card is described as: " + second)


if __name__ == "__main__":
    main()
