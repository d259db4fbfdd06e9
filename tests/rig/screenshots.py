# SPDX-License-Identifier: MIT
"""Takes the README's screenshots from the real program in the desktop rig:
clock window, settings window, about window and tray menu. Usage: screenshots.py OUTPUT_DIR"""

import os
import re
import subprocess
import sys
import time

import rig
import sni


def crop(src, dst, x, y, w, h):
    subprocess.run(["convert", src, "-crop", f"{w}x{h}+{x}+{y}", "+repage", dst], check=True)


def main(out):
    os.makedirs(out, exist_ok=True)
    with rig.Desktop(tray="sni") as d:
        p = d.start_tickora()
        clock = d.wait_window(rig.CLOCK, pid=p.pid)
        time.sleep(1.0)
        shot = d.screenshot(os.path.join(d.tmp, "screen.png"))
        x, y, w, h = d.geometry(clock)
        # The window manager's frame sits above and around the client area.
        crop(shot, os.path.join(out, "clock.png"), x - 1, y - 20, w + 2, h + 21)

        tray = sni.Tray(d.env["DBUS_SESSION_BUS_ADDRESS"])
        item = rig.wait_until(tray.items, what="the tray item")[0]
        tray.context_menu(item)  # hides the clock, so nothing covers the other windows
        d.wait_no_window(rig.CLOCK, pid=p.pid)
        tray.click_menu(item, "Ein&stellungen")
        settings = d.wait_window(rig.SETTINGS, pid=p.pid)
        time.sleep(3.5)  # the address list fills within one refresh
        shot = d.screenshot(os.path.join(d.tmp, "screen.png"))
        x, y, w, h = d.geometry(settings)
        crop(shot, os.path.join(out, "settings.png"), x - 1, y - 20, w + 2, h + 21)

        d.click(settings, 320 + 44, 256 + 12)
        about = d.wait_window("^Form2$", pid=p.pid)
        time.sleep(0.8)
        shot = d.screenshot(os.path.join(d.tmp, "screen.png"))
        x, y, w, h = d.geometry(about)
        crop(shot, os.path.join(out, "about.png"), x - 1, y - 20, w + 2, h + 21)

    with rig.Desktop(tray="xembed") as d:
        p = d.start_tickora()
        trayer = d.find_windows("^trayer$", by="class")[0]
        icon = rig.wait_until(lambda: re.search(r'(0x[0-9a-f]+) "tickora"',
                                                d.run(["xwininfo", "-tree", "-id", str(trayer)]).stdout),
                              what="the icon")
        d.click(int(icon.group(1), 16), 10, 15, button=3)
        time.sleep(0.8)
        shot = d.screenshot(os.path.join(d.tmp, "screen.png"))
        crop(shot, os.path.join(out, "tray-menu.png"), 1024 - 240, 0, 240, 110)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "docs/screenshots")
