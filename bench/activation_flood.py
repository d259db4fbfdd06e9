#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""How soon the clock's close box acts while a flood of activation requests comes over the
session bus: N `Activate` calls are sent without waiting, then the clock is closed by its close
box, and the time until it is gone is taken. With --against,
another build of the program runs the same rounds, one after the other, for a ratio.

Run it in a network namespace of its own (the program holds TCP port 6711), for example
  unshare -n sh -c 'ip link set lo up; /usr/bin/python3 bench/activation_flood.py build'

Usage: bench/activation_flood.py BUILD_DIR [--requests N] [--rounds R] [--against TICKORA]"""

import argparse
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "rig"))
import dbus  # noqa: E402
import dbus.mainloop.glib  # noqa: E402
from gi.repository import GLib  # noqa: E402

import rig  # noqa: E402



def one_round(program, requests):
    os.environ["TICKORA"] = program
    rig.TICKORA = program
    with rig.Desktop(tray="bus") as d:
        p = d.start_tickora()
        clock = d.wait_window(rig.CLOCK, pid=p.pid)
        time.sleep(0.6)
        bus = dbus.bus.BusConnection(d.env["DBUS_SESSION_BUS_ADDRESS"],
                                     mainloop=dbus.mainloop.glib.DBusGMainLoop())
        target = bus.get_object("org.varnholt.Tickora", "/org/varnholt/Tickora")
        answered = [0]

        def done(*_):
            answered[0] += 1

        for _ in range(requests):
            target.Activate(dbus.Dictionary({}, signature="sv"), dbus_interface="org.freedesktop.Application",
                            reply_handler=done, error_handler=done, timeout=300)
        context = GLib.MainContext.default()
        while context.iteration(False):
            pass
        start = time.monotonic()
        d.close_window(clock)
        d.wait_no_window(rig.CLOCK, pid=p.pid, timeout=120)
        closed = time.monotonic() - start
        # Every request is answered in the end, merged or not.
        deadline = time.monotonic() + 120
        while answered[0] < requests and time.monotonic() < deadline:
            context.iteration(False)
            time.sleep(0.001)
        if answered[0] < requests:
            raise AssertionError(f"only {answered[0]} of {requests} requests answered")
        return closed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--requests", type=int, default=10000)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--against")
    args = parser.parse_args()
    programs = {"tickora": os.path.join(args.build, "app", "tickora")}
    if args.against:
        programs["against"] = args.against
    results = {name: [] for name in programs}
    for _ in range(args.rounds):
        for name, program in programs.items():
            results[name].append(one_round(program, args.requests))
    for name, rounds in results.items():
        print(f"{name}: close box acted after {statistics.median(rounds):.2f} s (median of {len(rounds)}, "
              f"{args.requests} requests)")
    if args.against:
        ours = statistics.median(results["tickora"])
        theirs = statistics.median(results["against"])
        print(f"close box: against / tickora = {theirs / max(ours, 1e-3):.0f}")


if __name__ == "__main__":
    main()
