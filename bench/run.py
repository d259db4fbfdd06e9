# SPDX-License-Identifier: MIT
"""Runs tickora and the reference programs side by side under one private Xvfb (openbox and a
StatusNotifierItem host), case after case for several rounds, and prints medians and ratios of
CPU time, wakeups (voluntary context switches of all its threads: each time one went to sleep
and was woken again), private dirty memory (the program's own written pages), resident memory,
time from start to the first frame shown, and how long after the turn of the wall clock's second
the tray tip changes (median and largest, in ms, as the session bus carries it).

Each tickora case runs at the same time as the simplest Qt program that does the same, and is
compared with it over the same seconds:
- shown (defaults; picture file, status bar and border): a 200 x 160 window redrawn twenty times
  a second, with a tray icon whose tip is kept current;
- in the tray (clock window closed): a 50 ms timer that sets a tray tip when its text changes,
  and no window.

With --against OTHER_TICKORA, another build of the program (an earlier commit's) runs each case
too, in the same rounds and against the same kind of reference, one build after the other in
turns, so that the two builds' rows are taken side by side under the same load.

Usage: bench/run.py BUILD_DIR [--rounds N] [--seconds S] [--only TEXT] [--long] [--against TICKORA]"""

import argparse
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "rig"))
import rig  # noqa: E402



def cpu_seconds(pid):
    """CPU time of all the process's threads, in nanoseconds from the scheduler: /proc/PID/stat
    counts in clock ticks (10 ms), a seventh of what the tray-only reference uses in 20 s."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            total += int(open(f"/proc/{pid}/task/{task}/schedstat").read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass  # a thread that ended while being read
    return total / 1e9


def wakeups(pid):
    """Voluntary context switches over all the process's threads."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            for line in open(f"/proc/{pid}/task/{task}/status"):
                if line.startswith("voluntary_ctxt_switches:"):
                    total += int(line.split()[1])
        except (FileNotFoundError, ProcessLookupError):
            pass  # a thread that ended while being read
    return total


def rss_kib(pid):
    for line in open(f"/proc/{pid}/status"):
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    return 0


def private_dirty_kib(pid):
    """Written pages of the process's own (heap, stacks, written data of its libraries)."""
    total = 0
    for line in open(f"/proc/{pid}/smaps_rollup"):
        if line.startswith(("Private_Dirty:", "Private_Hugetlb:")):
            total += int(line.split()[1])
    return total


def first_frame_seconds(d, proc, title, started):
    """From process start until its window is viewable and shows more than one colour."""
    while time.monotonic() - started < 30:
        wins = d.find_windows(title, pid=proc.pid)
        if wins:
            path = os.path.join(d.tmp, "probe.png")
            r = subprocess.run(["import", "-display", d.display, "-window", str(wins[0]), path],
                               capture_output=True)
            if r.returncode == 0:
                colours = subprocess.run(["identify", "-format", "%k", path], capture_output=True, text=True)
                if colours.stdout.strip() not in ("", "1"):
                    return time.monotonic() - started
        time.sleep(0.005)
    raise RuntimeError("no first frame")


def start(d, argv, title, hide=False):
    """Starts a program and waits for its first frame; title None: a program without a window.
    hide: the clock window is closed to the tray (its close box) once it has shown that frame."""
    started = time.monotonic()
    proc = d.spawn(argv)
    first = first_frame_seconds(d, proc, title, started) if title else float("nan")
    if hide:
        d.close_window(d.find_windows(title, pid=proc.pid)[0])
        d.wait_no_window(title, pid=proc.pid)
    return proc, first


def first_frame_alone(d, argv, title):
    """Starts a program while no other of ours runs, times its first frame and ends it."""
    if not title:
        return float("nan")
    proc, first = start(d, argv, title)
    proc.terminate()
    proc.wait(timeout=10)
    time.sleep(0.5)
    return first


def tip_delays(d, lines, pids):
    """Milliseconds from the turn of the wall clock's second (where both programs' tips change)
    to each tip change seen on the bus, by process: lines are dbus-monitor's."""
    delays = {pid: [] for pid in pids}
    owners = {}
    for line in lines:
        fields = dict(f.split("=", 1) for f in line.split() if "=" in f)
        if not line.startswith("signal ") or fields.get("member") != "NewToolTip":
            continue
        sender = fields["sender"]
        if sender not in owners:
            r = d.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                       "/org/freedesktop/DBus", "org.freedesktop.DBus.GetConnectionUnixProcessID",
                       "string:" + sender], check=False)
            owners[sender] = int(r.stdout.split()[-1]) if r.returncode == 0 else None
        if owners[sender] in delays:
            delays[owners[sender]].append(float(fields["time"]) % 1 * 1000)
    return delays


def measure_pair(d, case, reference, seconds, warmup):
    """Runs a case and its reference at the same time and measures both over the same seconds,
    so that whatever else the machine does weighs on both alike. Each of case and reference is
    (argv, window title or None, hide). First frames are timed before, each program started
    while no other of ours runs: started beside the other, one would be timed while the other
    draws twenty frames a second and the other not."""
    firsts = [first_frame_alone(d, argv, title) for argv, title, _ in (reference, case)]
    procs = [start(d, argv, title, hide)[0] for argv, title, hide in (reference, case)]
    time.sleep(warmup)
    monitor = d.spawn(["dbus-monitor", "--session", "type='signal',member='NewToolTip'"],
                      stdout=subprocess.PIPE, text=True)
    w0, c0, t0 = [wakeups(p.pid) for p in procs], [cpu_seconds(p.pid) for p in procs], time.monotonic()
    time.sleep(seconds)
    c1, t1, w1 = [cpu_seconds(p.pid) for p in procs], time.monotonic(), [wakeups(p.pid) for p in procs]
    monitor.terminate()
    delays = tip_delays(d, monitor.communicate()[0].splitlines(), [p.pid for p in procs])
    results = []
    for i, proc in enumerate(procs):
        results.append({"cpu": (c1[i] - c0[i]) / (t1 - t0), "wakeups": (w1[i] - w0[i]) / (t1 - t0),
                        "rss": rss_kib(proc.pid), "dirty": private_dirty_kib(proc.pid), "first": firsts[i],
                        "tip": delays[proc.pid]})
    for proc in procs:
        proc.terminate()
        proc.wait(timeout=10)
    return results[1], results[0]


def configure_busy(d, picture):
    rig.write_config(d, "[General]\nRESET=NO\nBColor=8388863\nExtern=%s\nPic=7\nFontsize=20\n"
                        "statusbar=1\nstayontop=1\nTColor=8388608\ntextborder=1\n" % picture)


CLOCK = rig.CLOCK
REFERENCE = "^Tickora reference$"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--seconds", type=float, default=20)
    ap.add_argument("--warmup", type=float, default=3)
    ap.add_argument("--only", default="", help="run only the cases whose names contain this text")
    ap.add_argument("--long", action="store_true",
                    help="also private dirty memory after 1 and 10 minutes, shown and in the tray")
    ap.add_argument("--against", help="another build's tickora, run in each case beside this build's")
    a = ap.parse_args()
    reference = os.path.join(a.build, "bench", "tickora_reference")
    tickora = [os.path.join(a.build, "app", "tickora")]
    window_ref = ("reference: window with tray tip", ([reference, "--with-tray"], REFERENCE, False))
    tray_ref = ("reference: tray tip only", ([reference, "--tray-only"], None, False))

    # name: (its reference, configuration, closed to the tray)
    cases = {
        "tickora shown, defaults": (window_ref, "", False),
        "tickora shown, file, status bar, border": (window_ref, "busy", False),
        "tickora in the tray, defaults": (tray_ref, "", True),
        "tickora in the tray, file, status bar, border": (tray_ref, "busy", True),
    }
    cases = {name: case for name, case in cases.items() if a.only in name}
    # Each build under the name its rows carry; one copy of the program runs at a time.
    builds = {"": tickora}
    if a.against:
        builds[" (against)"] = [os.path.abspath(a.against)]
    results = {name + suffix: [] for name in cases for suffix in builds}
    references = {}
    # Pages of a program just built are still dirty in the page cache, and would count as the
    # program's own written memory until they are written back.
    os.sync()
    with rig.Desktop(tray="sni") as d:
        picture = os.path.join(d.tmp, "background.bmp")
        subprocess.run(["convert", "-size", "201x161", "gradient:skyblue-orange", "BMP3:" + picture], check=True)
        for round_ in range(a.rounds if cases else 0):
            for name, ((ref_name, ref_run), config, hide) in cases.items():
                # The builds take turns at going first.
                order = list(builds.items())
                for suffix, program in order[round_ % len(order):] + order[:round_ % len(order)]:
                    if config == "busy":
                        configure_busy(d, picture)
                    else:
                        rig.write_config(d, "")
                    mine, theirs = measure_pair(d, (program, CLOCK, hide), ref_run, a.seconds, a.warmup)
                    results[name + suffix].append((mine, theirs))
                    references.setdefault(ref_name, []).append(theirs)
            print(f"round {round_ + 1}/{a.rounds} done", file=sys.stderr)

        keys = ("cpu", "wakeups", "dirty", "rss", "first")

        def tip(runs):
            """Median and largest delay of the tip's changes after the second's turn, in ms."""
            delays = [ms for r in runs for ms in r["tip"]]
            return f"{statistics.median(delays):4.0f} {max(delays):4.0f}" if delays else f"{'-':>4} {'-':>4}"

        if cases:
            print(f"{'program':56} {'CPU %':>6} {'wake/s':>6} {'dirty MiB':>9} {'RSS MiB':>8} {'first s':>8} "
                  f"{'tip ms':>9}   against its reference in the same runs: CPU ratio, dirty + MiB, "
                  f"first frame ratio")
        for name, runs in references.items():
            med = {k: statistics.median(r[k] for r in runs) for k in keys}
            print(f"{name:56} {med['cpu'] * 100:6.3f} {med['wakeups']:6.1f} {med['dirty'] / 1024:9.2f} "
                  f"{med['rss'] / 1024:8.1f} {med['first']:8.3f} {tip(runs)}")
        for name, runs in results.items():
            med = {k: statistics.median(mine[k] for mine, _ in runs) for k in keys}
            # Medians of the ratios of each pair measured side by side.
            cpu = statistics.median(mine["cpu"] / theirs["cpu"] for mine, theirs in runs)
            dirty = statistics.median(mine["dirty"] - theirs["dirty"] for mine, theirs in runs)
            firsts = [mine["first"] / theirs["first"] for mine, theirs in runs if theirs["first"] == theirs["first"]]
            first = statistics.median(firsts) if firsts else float("nan")
            print(f"{name:56} {med['cpu'] * 100:6.3f} {med['wakeups']:6.1f} {med['dirty'] / 1024:9.2f} "
                  f"{med['rss'] / 1024:8.1f} {med['first']:8.3f} {tip([mine for mine, _ in runs])}   "
                  f"{cpu:.2f}  {dirty / 1024:+.2f}  {first:.2f}")

        if a.long:
            for hide in (False, True):
                rig.write_config(d, "")
                proc = d.spawn(tickora)
                d.wait_window(CLOCK, pid=proc.pid)
                if hide:
                    d.close_window(d.find_windows(CLOCK, pid=proc.pid)[0])
                time.sleep(60)
                one = private_dirty_kib(proc.pid)
                time.sleep(540)
                ten = private_dirty_kib(proc.pid)
                proc.terminate()
                proc.wait(timeout=10)
                where = "in the tray" if hide else "shown"
                print(f"tickora {where}: private dirty memory {one / 1024:.2f} MiB after 1 minute, "
                      f"{ten / 1024:.2f} MiB after 10")


if __name__ == "__main__":
    main()
