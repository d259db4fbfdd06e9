# SPDX-License-Identifier: MIT
"""The clock in GNOME Shell's top bar through its AppIndicator extension (the tray of Ubuntu's
desktop): the reading shows beside the icon, read without a hover, and moves on with the reading;
on the bus the label is the tip's text, each change of it is announced once, with the guide, and
nothing is announced while a tray menu holds the tip. The shell offers an XEmbed tray too: the bar
shows one icon of ours, and the clock stays up as the extension takes the item."""

import itertools
import os
import re
import unittest

import gnome
import rig
import sni

READING = r"^@\d{1,3}://\d{1,2}$"
GUIDE = "@888://88"


def is_icon(pixel):
    """The icon's ring and its "@": pink to violet, where the bar's text is grey to white."""
    r, g, b = pixel
    return r > 120 and b > 100 and g < 0.6 * min(r, b)


def is_text(pixel):
    return min(pixel) > 150 and max(pixel) - min(pixel) < 40


def spans(columns, gap):
    """Runs of the sorted columns, joined across gaps of at most gap columns: [(first, last)]."""
    runs = []
    for x in columns:
        if runs and x - runs[-1][1] <= gap + 1:
            runs[-1][1] = x
        else:
            runs.append([x, x])
    return [tuple(r) for r in runs]


def labelled_icons(image):
    """Each icon of the program's in the top bar with the text that starts right of it:
    [(icon span, label span or None, label's pixels)]."""
    background = image.pixel(image.width // 4, 2)
    height = next(y for y in range(image.height) if image.pixel(image.width // 4, y) != background)
    icons = spans([x for x in range(image.width) if any(is_icon(image.pixel(x, y)) for y in range(height))], 3)
    # The "@" inside an icon is grey to white too.
    text = spans([x for x in range(image.width) if not any(first <= x <= last for first, last in icons)
                  and any(is_text(image.pixel(x, y)) for y in range(height))], 6)
    found = []
    for icon in icons:
        # The label begins a few pixels past the icon's edge.
        label = next((t for t in text if icon[1] < t[0] <= icon[1] + 10), None)
        pixels = label and [image.pixel(x, y) for y in range(height) for x in range(label[0], label[1] + 1)]
        found.append((icon, label, pixels))
    return found


def labels_in_bar(d, name):
    """The labels beside icons of ours in a new screenshot of the bar: [(span, pixels)]."""
    shot = d.image(d.screenshot(os.path.join(d.tmp, name)))
    return [(label, pixels) for _, label, pixels in labelled_icons(shot) if label]


class GnomeTray(unittest.TestCase):
    def test_reading_beside_the_icon(self):
        with gnome.GnomeDesktop(extensions=[gnome.APPINDICATOR]) as d:
            self.assertTrue(d.bus.name_has_owner("org.kde.StatusNotifierWatcher"))
            tray = sni.Tray(d.env["DBUS_SESSION_BUS_ADDRESS"])
            p = d.start_tickora()
            # The extension now and then drops an item as it takes it (a race of its own, which it
            # tells in its log); the program then registers it again, by the same name.
            item = rig.wait_until(tray.items, what="the item at the watcher")[0]
            self.check_reading_beside_the_icon(d, tray, p, item)

    def check_reading_beside_the_icon(self, d, tray, p, item):
        def label():
            return str(tray.prop(item, "XAyatanaLabel"))

        first = rig.wait_until(lambda: re.match(READING, label()) and label(), what="a reading in the label")
        self.assertEqual(str(tray.prop(item, "XAyatanaLabelGuide")), GUIDE)
        rig.wait_until(lambda: label() == tray.tooltip(item), what="the label to be the tip")
        # The extension asks the menu to be made ready as it takes the item, with nothing shown:
        # no menu opening, which would hold the tip and close the clock.
        rig.wait_until(lambda: label() != first, timeout=5, what="the label to move on")
        self.assertTrue(d.find_windows(rig.CLOCK, pid=p.pid), "the clock was closed as the item was taken")

        # Each change announced once, with the label and the guide, as the tip's is.
        heard = tray.heard(item, ["NewToolTip", "XAyatanaNewLabel"], 3.0)
        labels = [args for name, args in heard if name == "XAyatanaNewLabel"]
        self.assertGreaterEqual(len(labels), 2, heard)
        self.assertEqual(len(labels), len(heard) - len(labels), heard)
        for i, (text, guide) in enumerate(labels):
            self.assertRegex(text, READING)
            self.assertEqual(guide, GUIDE)
            if i:
                self.assertNotEqual(text, labels[i - 1][0], "a reading announced twice")

        # A tray menu open holds the tip: no label is announced either, until it closes.
        tray.open_menu(item)
        held = label()
        self.assertEqual(tray.count_signals(item, "XAyatanaNewLabel", 2.0), 0)
        self.assertEqual(label(), held)
        tray.close_menu(item)
        rig.wait_until(lambda: label() != held, timeout=5, what="the label to move on after the menu")

        # The bar shows the reading right of the icon, and it moves on.
        shots = itertools.count()
        labels = rig.wait_until(lambda: labels_in_bar(d, f"bar-{next(shots)}.png"), timeout=10,
                                what="a label beside the icon in the top bar")
        self.assertEqual(len(labels), 1, f"more than one icon of ours with a label: {labels}")
        icons = labelled_icons(d.image(d.screenshot(os.path.join(d.tmp, "icons.png"))))
        self.assertEqual(len(icons), 1, f"icons of ours in the bar: {[icon for icon, _, _ in icons]}")
        span, pixels = labels[0]
        self.assertGreater(sum(1 for px in pixels if is_text(px)), 40, "too few text pixels beside the icon")
        rig.wait_until(lambda: any(later != pixels for _, later in labels_in_bar(d, f"bar-{next(shots)}.png")),
                       timeout=10, what=f"the label in the bar at {span} to change")
        self.assertIsNone(p.poll())


if __name__ == "__main__":
    rig.main()
