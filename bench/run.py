"""Runs the reference window and tickora side by side under one private Xvfb (openbox and a
StatusNotifierItem host), one after the other several times, and prints medians and ratios of
CPU time, resident memory and time from start to the first frame shown.

Usage: bench/run.py BUILD_DIR [--rounds N] [--seconds S] [--long]"""

import argparse
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "desktop"))
import rig  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime + stime


def rss_kib(pid):
    for line in open(f"/proc/{pid}/status"):
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    return 0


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


def measure(d, argv, title, seconds, warmup, env=None):
    started = time.monotonic()
    proc = d.spawn(argv, env=env)
    first = first_frame_seconds(d, proc, title, started)
    time.sleep(warmup)
    c0, t0 = cpu_seconds(proc.pid), time.monotonic()
    time.sleep(seconds)
    c1, t1 = cpu_seconds(proc.pid), time.monotonic()
    rss = rss_kib(proc.pid)
    proc.terminate()
    proc.wait(timeout=10)
    return {"cpu": (c1 - c0) / (t1 - t0), "rss": rss, "first": first}


def configure_busy(d, picture):
    rig.write_config(d, "[General]\nRESET=NO\nBColor=8388863\nExtern=%s\nPic=7\nFontsize=20\n"
                        "statusbar=1\nstayontop=1\nTColor=8388608\ntextborder=1\n" % picture)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--seconds", type=float, default=20)
    ap.add_argument("--warmup", type=float, default=3)
    ap.add_argument("--long", action="store_true", help="also resident memory after 1 and 10 minutes")
    a = ap.parse_args()
    reference = [os.path.join(a.build, "bench", "tickora_reference")]
    tickora = [os.path.join(a.build, "app", "tickora")]

    results = {"reference": [], "tickora": [], "tickora (file, status bar, border)": []}
    with rig.Desktop(tray="sni") as d:
        picture = os.path.join(d.tmp, "background.bmp")
        subprocess.run(["convert", "-size", "201x161", "gradient:skyblue-orange", "BMP3:" + picture], check=True)
        for round_ in range(a.rounds):
            results["reference"].append(measure(d, reference, "^Tickora reference$", a.seconds, a.warmup))
            rig.write_config(d, "")
            results["tickora"].append(measure(d, tickora, "^Varnholt Tickora 4 PRESK$", a.seconds, a.warmup))
            configure_busy(d, picture)
            results["tickora (file, status bar, border)"].append(
                measure(d, tickora, "^Varnholt Tickora 4 PRESK$", a.seconds, a.warmup))
            print(f"round {round_ + 1}/{a.rounds} done", file=sys.stderr)

        ref = {k: statistics.median(r[k] for r in results["reference"]) for k in ("cpu", "rss", "first")}
        print(f"{'program':40} {'CPU %':>7} {'RSS MiB':>8} {'first frame s':>14}   ratios CPU / RSS / first")
        for name, runs in results.items():
            med = {k: statistics.median(r[k] for r in runs) for k in ("cpu", "rss", "first")}
            print(f"{name:40} {med['cpu'] * 100:7.2f} {med['rss'] / 1024:8.1f} {med['first']:14.3f}   "
                  f"{med['cpu'] / ref['cpu']:.2f} / {med['rss'] / ref['rss']:.2f} / {med['first'] / ref['first']:.2f}")

        if a.long:
            rig.write_config(d, "")
            proc = d.spawn(tickora)
            time.sleep(60)
            one = rss_kib(proc.pid)
            time.sleep(540)
            ten = rss_kib(proc.pid)
            print(f"tickora resident memory: {one / 1024:.1f} MiB after 1 minute, {ten / 1024:.1f} MiB after 10")


if __name__ == "__main__":
    main()
