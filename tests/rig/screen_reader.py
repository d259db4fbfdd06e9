# SPDX-License-Identifier: MIT
"""A screen reader's view through the real AT-SPI client library, on the bus AT_SPI_BUS_ADDRESS
names: `tree` prints the programs the registry lists, each with its windows' controls, as JSON;
`press PID NAME` works the control of that name in that program as a reader's user does;
`listen PID SECONDS` prints "ready" once it listens, then what a reader announces in that program
for as long: each control the focus moves to and each value that changes, a JSON line each."""

import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# Deep enough for the settings window's controls: application, window, client area, control.
DEPTH = 4


def node(acc, depth):
    states = acc.get_state_set()
    entry = {"role": acc.get_role_name(), "name": acc.get_name(),
             "showing": states.contains(Atspi.StateType.SHOWING),
             "checked": states.contains(Atspi.StateType.CHECKED),
             "focused": states.contains(Atspi.StateType.FOCUSED)}
    value = acc.get_value_iface()
    if value:
        entry["value"] = value.get_current_value()
    if depth < DEPTH:
        entry["children"] = [node(c, depth + 1) for c in
                             (acc.get_child_at_index(i) for i in range(acc.get_child_count())) if c]
    return entry


def programs():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app:
            yield app


def tree():
    return [dict(node(app, 0), pid=app.get_process_id()) for app in programs()]


def find(acc, name):
    if acc.get_name() == name and acc.get_action_iface():
        return acc
    for i in range(acc.get_child_count()):
        child = acc.get_child_at_index(i)
        found = child and find(child, name)
        if found:
            return found
    return None


def press(pid, name):
    for app in programs():
        if app.get_process_id() == pid:
            control = find(app, name)
            if control:
                return control.get_action_iface().do_action(0)
    return False


def listen(pid, seconds):
    def heard(event):
        source = event.source
        try:
            if source.get_process_id() != pid:
                return
            if event.type.startswith("object:state-changed:focused"):
                if not event.detail1:
                    return
                kind = "focus"
            else:
                kind = "value"
            value = source.get_value_iface()
            print(json.dumps({"event": kind, "role": source.get_role_name(), "name": source.get_name(),
                              "value": value.get_current_value() if value else None}), flush=True)
        except GLib.Error:
            pass  # gone before it could be asked

    listener = Atspi.EventListener.new(heard)
    for kind in ("object:state-changed:focused", "object:property-change:accessible-value"):
        listener.register(kind)
    print("ready", flush=True)
    GLib.timeout_add_seconds(seconds, lambda: Atspi.event_quit() or False)
    Atspi.event_main()


if __name__ == "__main__":
    if sys.argv[1] == "tree":
        print(json.dumps(tree()))
    elif sys.argv[1] == "listen":
        listen(int(sys.argv[2]), int(sys.argv[3]))
    else:
        sys.exit(0 if press(int(sys.argv[2]), sys.argv[3]) else 1)
