# SPDX-License-Identifier: MIT
"""The window manager's workspaces and stacking order as the rig's X display reports them."""

import rig


def stacking(d):
    """The managed windows from bottom to top."""
    out = d.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"]).stdout
    return [int(w, 16) for w in out.split("#", 1)[1].replace(",", " ").split()]


def cardinal(d, wid, name):
    """A number property of a window, or of the root window for None; None where it is not set."""
    out = d.run(["xprop"] + (["-root"] if wid is None else ["-id", str(wid)]) + [name], check=False).stdout
    return int(out.split("=")[1]) if "=" in out else None


def current_workspace(d):
    return cardinal(d, None, "_NET_CURRENT_DESKTOP")


def switch_to(d, workspace):
    d.run(["wmctrl", "-s", str(workspace)])
    rig.wait_until(lambda: current_workspace(d) == workspace, what=f"workspace {workspace}")


def shown_here(d, wid):
    """On the workspace the user is on, and mapped."""
    here = current_workspace(d)
    if cardinal(d, wid, "_NET_WM_DESKTOP") != here:
        return False
    return "IsViewable" in d.run(["xwininfo", "-id", str(wid)]).stdout
