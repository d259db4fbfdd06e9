// SPDX-License-Identifier: MIT
// The X display the program runs on: its connection, its atoms and its windows' numbers.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

struct xcb_connection_t;

namespace X11Display {

// The display's connection where the program runs on X11, otherwise null.
xcb_connection_t *connection();

// The display's atom of that name (XCB_ATOM_NONE where the display does not answer or, when only
// one that exists is asked for, where it has none of that name yet).
quint32 atom(xcb_connection_t *connection, const char *name, bool onlyIfExists = false);

// The first number of a window's CARDINAL property; none where it is missing or holds none.
std::optional<quint32> cardinal(xcb_connection_t *connection, quint32 window, quint32 property);

// A text property of the root window of the display DISPLAY names, over a connection of its own
// that ends with the call: for what is asked before the application object makes Qt's. Empty
// where the display or the property is missing.
QByteArray rootText(const char *property);

// Whether the display DISPLAY names takes a connection within withinMs: a display that is gone,
// refuses the program or is stopped is told apart before Qt, which would end the program with an
// abort, is asked to connect to it.
bool answers(int withinMs);

// EWMH's workspace of a window shown on every workspace.
constexpr quint32 AllWorkspaces = 0xFFFFFFFF;

} // namespace X11Display
