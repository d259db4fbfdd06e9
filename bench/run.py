"""Runs tickora and the reference programs side by side under one private Xvfb (openbox and a
StatusNotifierItem host), one after the other several times, and prints medians and ratios of
CPU time, private dirty memory (the program's own written pages), resident memory and time from
start to the first frame shown.

Each tickora case is compared with the simplest Qt program that does the same:
- shown (defaults; picture file, status bar and border): a 200 x 160 window redrawn twenty times
  a second, with a tray icon whose tip is kept current;
- in the tray (clock window closed): a 50 ms timer that sets a tray tip when its text changes,
  and no window.

Usage: bench/run.py BUILD_DIR [--rounds N] [--seconds S] [--long]"""

import argparse
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "desktop"))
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


def measure(d, argv, title, seconds, warmup, env=None, hide=False):
    """title None: a program without a window; hide: the clock window is closed to the tray
    (its close box) once it has shown its first frame."""
    started = time.monotonic()
    proc = d.spawn(argv, env=env)
    if title:
        first = first_frame_seconds(d, proc, title, started)
    else:
        first = float("nan")
    if hide:
        wid = d.find_windows(title, pid=proc.pid)[0]
        d.close_window(wid)
        d.wait_no_window(title, pid=proc.pid)
    time.sleep(warmup)
    c0, t0 = cpu_seconds(proc.pid), time.monotonic()
    time.sleep(seconds)
    c1, t1 = cpu_seconds(proc.pid), time.monotonic()
    rss, dirty = rss_kib(proc.pid), private_dirty_kib(proc.pid)
    proc.terminate()
    proc.wait(timeout=10)
    return {"cpu": (c1 - c0) / (t1 - t0), "rss": rss, "dirty": dirty, "first": first}


def configure_busy(d, picture):
    rig.write_config(d, "[General]\nRESET=NO\nBColor=8388863\nExtern=%s\nPic=7\nFontsize=20\n"
                        "statusbar=1\nstayontop=1\nTColor=8388608\ntextborder=1\n" % picture)


CLOCK = "^Varnholt Tickora 4 PRESK$"
REFERENCE = "^Tickora reference$"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--seconds", type=float, default=20)
    ap.add_argument("--warmup", type=float, default=3)
    ap.add_argument("--only", default="", help="run only the cases whose names contain this text "
                                               "(the references always run)")
    ap.add_argument("--long", action="store_true",
                    help="also private dirty memory after 1 and 10 minutes, shown and in the tray")
    a = ap.parse_args()
    reference = os.path.join(a.build, "bench", "tickora_reference")
    tickora = [os.path.join(a.build, "app", "tickora")]

    # name: (reference it is compared with, how it runs)
    cases = {
        "reference: window with tray tip": (None, lambda d: measure(d, [reference, "--with-tray"], REFERENCE,
                                                                    a.seconds, a.warmup)),
        "reference: tray tip only": (None, lambda d: measure(d, [reference, "--tray-only"], None,
                                                             a.seconds, a.warmup)),
        "tickora shown, defaults": ("reference: window with tray tip",
                                    lambda d: (rig.write_config(d, ""),
                                               measure(d, tickora, CLOCK, a.seconds, a.warmup))[1]),
        "tickora shown, file, status bar, border": ("reference: window with tray tip",
                                                    lambda d: (configure_busy(d, picture),
                                                               measure(d, tickora, CLOCK, a.seconds, a.warmup))[1]),
        "tickora in the tray, defaults": ("reference: tray tip only",
                                          lambda d: (rig.write_config(d, ""),
                                                     measure(d, tickora, CLOCK, a.seconds, a.warmup, hide=True))[1]),
        "tickora in the tray, file, status bar, border": ("reference: tray tip only",
                                                          lambda d: (configure_busy(d, picture),
                                                                     measure(d, tickora, CLOCK, a.seconds, a.warmup,
                                                                             hide=True))[1]),
    }
    cases = {name: case for name, case in cases.items() if case[0] is None or a.only in name}
    results = {name: [] for name in cases}
    # Pages of a program just built are still dirty in the page cache, and would count as the
    # program's own written memory until they are written back.
    os.sync()
    with rig.Desktop(tray="sni") as d:
        picture = os.path.join(d.tmp, "background.bmp")
        subprocess.run(["convert", "-size", "201x161", "gradient:skyblue-orange", "BMP3:" + picture], check=True)
        for round_ in range(a.rounds):
            for name, (_, run) in cases.items():
                results[name].append(run(d))
            print(f"round {round_ + 1}/{a.rounds} done", file=sys.stderr)

        keys = ("cpu", "dirty", "rss", "first")
        medians = {name: {k: statistics.median(r[k] for r in runs) for k in keys} for name, runs in results.items()}
        print(f"{'program':46} {'CPU %':>6} {'dirty MiB':>9} {'RSS MiB':>8} {'first s':>8}   "
              f"against its reference: CPU ratio, dirty + MiB, first frame ratio")
        for name, med in medians.items():
            line = (f"{name:46} {med['cpu'] * 100:6.2f} {med['dirty'] / 1024:9.1f} {med['rss'] / 1024:8.1f} "
                    f"{med['first']:8.3f}")
            ref_name = cases[name][0]
            if ref_name:
                ref = medians[ref_name]
                first = med["first"] / ref["first"] if ref["first"] == ref["first"] else float("nan")
                line += (f"   {med['cpu'] / ref['cpu']:.2f}  {(med['dirty'] - ref['dirty']) / 1024:+.1f}"
                         f"  {first:.2f}")
            print(line)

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
