#!/usr/bin/python3
"""What a screen reader sees and does in the running game, through AT-SPI.

Usage: atspi.py APP COMMAND NAME
  state NAME    prints the first object named NAME as "ROLE enabled|disabled showing|hidden"
  press NAME    runs its first action (a button's press), as a screen reader's "activate" does;
                prints "pressed" or "no action"
  starting TEXT prints the name of the first label whose name starts with TEXT
Exit status 1 when no such object is found.
"""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def find_app(name, timeout=10):
    end = time.time() + timeout
    while time.time() < end:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_name() == name:
                return app
        time.sleep(0.2)
    return None


def walk(node):
    yield node
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield from walk(child)


def main():
    app_name, command, name = sys.argv[1:4]
    app = find_app(app_name)
    if app is None:
        print("no application", app_name)
        return 1
    for node in walk(app):
        node_name = node.get_name() or ""
        if command == "starting":
            if node.get_role() == Atspi.Role.LABEL and node_name.startswith(name):
                print(node_name)
                return 0
            continue
        if node_name != name:
            continue
        states = node.get_state_set()
        if command == "state":
            print(
                node.get_role_name(),
                "enabled" if states.contains(Atspi.StateType.ENABLED) else "disabled",
                "showing" if states.contains(Atspi.StateType.SHOWING) else "hidden",
            )
            return 0
        if command == "press":
            action = node.get_action_iface()
            if action is None or action.get_n_actions() == 0:
                print("no action")
                return 0
            action.do_action(0)
            print("pressed")
            return 0
    print("no object", name)
    return 1


if __name__ == "__main__":
    sys.exit(main())
