// SPDX-License-Identifier: MIT
// The session bus as the start finds it, asked with a time limit before Qt connects to it.
#pragma once

namespace SessionBusProbe {

enum class Bus {
    None,    // no address, or nothing listening there: Qt finds out as fast as we do
    Silent,  // it, or the tray's watcher on it, did not answer in time
    Answers,
};

struct Result
{
    Bus bus = Bus::None;
    // A StatusNotifierWatcher owns its name on the bus.
    bool watcher = false;
    // A tray host (a panel's notification area) owns a host name on the bus.
    bool host = false;
    // Where the watcher says a host is registered: the process that owns the watcher.
    unsigned watcherPid = 0;
};

// How long the start may wait for the bus at most.
constexpr int LimitMs = 2500;

// Asks the bus in a child process, which is ended when it has not answered within limitMs: a
// bus that never answers holds libdbus's connect and Hello without any time limit. Call it
// before any thread is started (it forks) and before Qt first touches the bus.
Result probe(int limitMs = LimitMs);

// From here on, this process (and Qt within it) finds no session bus at all.
void hide();

// Probes, and hides a silent bus. What a start calls first.
Result probeAndHideSilent();

// Whether a tray shows the icon. Where a watcher is on the bus Qt docks the icon there, and it is
// seen only while a host runs: a host's name is on the bus, or the watcher says a host is
// registered and its own process shows a window (a panel that is its own watcher). A watcher may
// outlive its panel and still say so. Without a watcher, only the older XEmbed tray can hold the
// icon, which the display knows. Needs the application object.
bool trayPresent(const Result &result);

} // namespace SessionBusProbe
