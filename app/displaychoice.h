// SPDX-License-Identifier: MIT
// Which of Qt's platforms the clock runs on, from what the environment offers and asks for.
#pragma once

#include <QByteArray>

namespace DisplayChoice {

struct Choice
{
    // The platform to set before Qt starts; empty leaves QT_QPA_PLATFORM as it is.
    QByteArray platform;
    // Set when the clock cannot run: what to tell the user.
    const char *refusal = nullptr;
};

// asked: QT_QPA_PLATFORM's value; x11, wayland: whether DISPLAY and WAYLAND_DISPLAY are set.
Choice choose(const QByteArray &asked, bool x11, bool wayland);

} // namespace DisplayChoice
