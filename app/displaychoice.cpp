// SPDX-License-Identifier: MIT
// The clock needs always-on-top and its own place, which only X11 grants (XWayland under Wayland).
#include "displaychoice.h"

namespace DisplayChoice {

namespace {

// Platforms that draw into memory and show nothing on any screen: only tests and tools ask for
// them, on purpose, and they need no display at all.
bool headless(const QByteArray &asked)
{
    const qsizetype options = asked.indexOf(':');
    const QByteArray name = (options < 0 ? asked : asked.left(options)).trimmed();
    return name == "offscreen" || name == "minimal";
}

} // namespace

Choice choose(const QByteArray &asked, bool x11, bool wayland)
{
    if (headless(asked))
        return {};
    // Whatever else the variable asks for (many Wayland users set it for every program): a
    // native Wayland window is kept neither on top nor in its place, and a platform that cannot
    // start would end the program though an X display is there.
    if (x11)
        return {QByteArrayLiteral("xcb")};
    if (wayland)
        return {{}, "tickora: this Wayland session offers no XWayland display (DISPLAY is not set); the clock needs one.\n"};
    return {{}, "tickora: no display found (DISPLAY is not set); start the clock from a desktop session.\n"};
}

} // namespace DisplayChoice
