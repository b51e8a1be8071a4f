#!/usr/bin/python3
"""Reads what the program shows through its accessibility interface (AT-SPI),
as a screen reader does: the texts and buttons of its message boxes, and the
text of a control. Needs Debian's python3 with python3-gi and gir1.2-atspi-2.0,
and the program started with accessibility on the session bus in use.

Usage:
  x_accessible.py PID boxes        each message box shown, as lines:
                                     title: TITLE
                                     text: TEXT (line breaks written as \\n)
                                     buttons: NAME, NAME ... (sorted)
                                     default: NAME
                                     focus: NAME
  x_accessible.py PID text WINDOW NAME
                                   the text of the control named NAME in the
                                   window whose title starts with WINDOW
Exits 1 when the program is not (yet) to be seen on the bus.
"""
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

BOX_ROLES = {Atspi.Role.ALERT, Atspi.Role.DIALOG}


def escaped(text):
    return text.replace("\\", "\\\\").replace("\n", "\\n")


def application(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() == pid:
            return app
    sys.exit(1)


def descendants(node):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield child
            yield from descendants(child)


def has(node, state):
    return node.get_state_set().contains(state)


def text_of(node):
    text = node.get_text_iface()
    return Atspi.Text.get_text(text, 0, -1) if text else node.get_name()


def print_box(box):
    labels, buttons, default, focus = [], [], "", ""
    for node in descendants(box):
        role = node.get_role()
        if role == Atspi.Role.LABEL and node.get_name():
            labels.append(node.get_name())
        elif role == Atspi.Role.PUSH_BUTTON:
            name = node.get_name()
            buttons.append(name)
            if has(node, Atspi.StateType.IS_DEFAULT):
                default = name
            if has(node, Atspi.StateType.FOCUSED):
                focus = name
    print("title: " + box.get_name())
    print("text: " + escaped("\n".join(labels)))
    print("buttons: " + ", ".join(sorted(buttons)))
    print("default: " + default)
    print("focus: " + focus)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    app = application(int(sys.argv[1]))
    if sys.argv[2] == "boxes":
        for i in range(app.get_child_count()):
            window = app.get_child_at_index(i)
            if window is not None and window.get_role() in BOX_ROLES and \
                    has(window, Atspi.StateType.SHOWING):
                print_box(window)
    elif sys.argv[2] == "text" and len(sys.argv) == 5:
        for i in range(app.get_child_count()):
            window = app.get_child_at_index(i)
            if window is None or not window.get_name().startswith(sys.argv[3]):
                continue
            for node in descendants(window):
                if node.get_name() == sys.argv[4]:
                    print(escaped(text_of(node)))
                    return
        sys.exit(1)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
