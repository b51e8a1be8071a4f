#!/usr/bin/python3
"""Reads what the program shows through its accessibility interface (AT-SPI),
as a screen reader does: the texts and buttons of its message boxes, the text
and description of controls, and acts on the directory tree's rows. Needs Debian's python3 with python3-gi and gir1.2-atspi-2.0,
and the program started with accessibility on the session bus in use.

Usage:
  x_accessible.py PID boxes        each message box shown, as lines:
                                     title: TITLE
                                     text: TEXT (line breaks written as \\n)
                                     buttons: NAME, NAME ... (sorted)
                                     default: NAME
                                     focus: NAME
                                     exposed: NAME, NAME ... (as the box's
                                       children come, depth first)
                                     on screen: NAME, NAME ... (left to right)
  x_accessible.py PID text WINDOW NAME
                                   the text of the control named NAME in the
                                   window whose title starts with WINDOW
  x_accessible.py PID descriptions WINDOW
                                   each named control and menu command of the
                                   window, one a line: ROLE NAME: DESCRIPTION
  x_accessible.py PID row WINDOW NAME
                                   the tree row NAME (its name, or a path that
                                   ends in /NAME): its actions, comma-separated
  x_accessible.py PID place WINDOW NAME
                                   a point on the screen inside the tree row
                                   or control NAME, near its left edge (a
                                   row may run on beyond the view), and
                                   whether it is checked:
                                     X Y checked|unchecked
  x_accessible.py PID act WINDOW NAME ACTION
                                   does ACTION on the tree row NAME
  x_accessible.py PID announce WINDOW NAME ACTION
                                   does ACTION on the tree row NAME and waits
                                   (20 s at most) for a notification to show:
                                     announcement: TEXT
                                     on: NAME of the control it belongs to
Exits 1 when the program is not (yet) to be seen on the bus.
"""
import os
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

BOX_ROLES = {Atspi.Role.ALERT, Atspi.Role.DIALOG}
CONTROL_ROLES = {Atspi.Role.TREE, Atspi.Role.TREE_TABLE, Atspi.Role.LIST, Atspi.Role.TABLE,
                 Atspi.Role.CHECK_BOX, Atspi.Role.TEXT, Atspi.Role.ENTRY,
                 Atspi.Role.PUSH_BUTTON, Atspi.Role.MENU_ITEM}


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


def left_edge(node):
    component = node.get_component_iface()
    return component.get_extents(Atspi.CoordType.SCREEN).x if component else 0


def print_box(box):
    labels, buttons, default, focus = [], [], "", ""
    placed = []
    for node in descendants(box):
        role = node.get_role()
        if role == Atspi.Role.LABEL and node.get_name():
            labels.append(node.get_name())
        elif role == Atspi.Role.PUSH_BUTTON:
            name = node.get_name()
            buttons.append(name)
            placed.append((left_edge(node), name))
            if has(node, Atspi.StateType.IS_DEFAULT):
                default = name
            if has(node, Atspi.StateType.FOCUSED):
                focus = name
    print("title: " + box.get_name())
    print("text: " + escaped("\n".join(labels)))
    print("buttons: " + ", ".join(sorted(buttons)))
    print("default: " + default)
    print("focus: " + focus)
    print("exposed: " + ", ".join(buttons))
    print("on screen: " + ", ".join(name for _, name in sorted(placed)))


def window_named(app, title):
    for i in range(app.get_child_count()):
        window = app.get_child_at_index(i)
        if window is not None and window.get_name().startswith(title):
            return window
    sys.exit(1)


def print_descriptions(window):
    for node in descendants(window):
        if node.get_role() in CONTROL_ROLES and node.get_name():
            print("%s %s: %s" % (node.get_role_name(), node.get_name(),
                                 node.get_description()))


def tree_row(window, name):
    for node in descendants(window):
        if node.get_role() == Atspi.Role.TREE:
            for i in range(node.get_child_count()):
                row = node.get_child_at_index(i)
                if row is not None and row.get_role() != Atspi.Role.TABLE_COLUMN_HEADER \
                        and row.get_name().rsplit("/", 1)[-1] == name:
                    return row
    sys.exit(1)


def named(window, name):
    for node in descendants(window):
        if node.get_role() in CONTROL_ROLES and node.get_name() == name:
            return node
    return tree_row(window, name)


def print_place(node):
    box = node.get_extents(Atspi.CoordType.SCREEN)
    checked = has(node, Atspi.StateType.CHECKED)
    print("%d %d %s" % (box.x + min(box.width // 2, 12), box.y + box.height // 2,
                        "checked" if checked else "unchecked"))


def actions_of(node):
    return [node.get_action_name(i) for i in range(node.get_n_actions())]


def act(row, action):
    names = actions_of(row)
    if action not in names:
        sys.exit("no action %s, only %s" % (action, ", ".join(names)))
    row.do_action(names.index(action))


def announce(row, action):
    """Does the action and prints the first notification that shows."""
    loop = GLib.MainLoop()
    heard = []

    def showing(event):
        source = event.source
        if event.detail1 and source.get_role() == Atspi.Role.NOTIFICATION:
            parent = source.get_parent()
            heard.append((source.get_name(), parent.get_name() if parent else ""))
            loop.quit()

    listener = Atspi.EventListener.new(showing)
    listener.register("object:state-changed:showing")
    act(row, action)
    # 20 s, times the build's slowness (see x_session.sh).
    GLib.timeout_add_seconds(20 * int(os.environ.get("E2E_SLOWNESS", "1")), loop.quit)
    loop.run()
    listener.deregister("object:state-changed:showing")
    if not heard:
        sys.exit("no notification showed")
    print("announcement: " + heard[0][0])
    print("on: " + heard[0][1])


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
        for node in descendants(window_named(app, sys.argv[3])):
            if node.get_name() == sys.argv[4]:
                print(escaped(text_of(node)))
                return
        sys.exit(1)
    elif sys.argv[2] == "descriptions" and len(sys.argv) == 4:
        print_descriptions(window_named(app, sys.argv[3]))
    elif sys.argv[2] == "row" and len(sys.argv) == 5:
        print(", ".join(actions_of(tree_row(window_named(app, sys.argv[3]), sys.argv[4]))))
    elif sys.argv[2] == "place" and len(sys.argv) == 5:
        print_place(named(window_named(app, sys.argv[3]), sys.argv[4]))
    elif sys.argv[2] == "act" and len(sys.argv) == 6:
        act(tree_row(window_named(app, sys.argv[3]), sys.argv[4]), sys.argv[5])
    elif sys.argv[2] == "announce" and len(sys.argv) == 6:
        announce(tree_row(window_named(app, sys.argv[3]), sys.argv[4]), sys.argv[5])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
