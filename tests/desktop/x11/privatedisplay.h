// SPDX-License-Identifier: MIT
// A private X display for a test's own process: Xvfb started before the application, with no
// window manager, so that the test itself sets what a window manager would over a connection of
// its own.
#pragma once

#include <QProcess>
#include <QtGlobal>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/prctl.h>

class PrivateDisplay
{
public:
    // Starts the server and points the process's display and Qt's platform at it; false when
    // there is no server to be had.
    bool start()
    {
        m_server.setProgram(QStringLiteral("Xvfb"));
        // The server picks a free display and tells its number on the descriptor named.
        m_server.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                               QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                               QStringLiteral("640x480x24")});
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Ends with the test, also when the test is killed.
        m_server.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        m_server.start();
        if (!m_server.waitForStarted(10000))
            return false;
        QByteArray number;
        while (!number.endsWith('\n') && m_server.waitForReadyRead(20000))
            number += m_server.readAll();
        if (number.trimmed().isEmpty())
            return false;
        qputenv("DISPLAY", ':' + number.trimmed());
        qputenv("QT_QPA_PLATFORM", "xcb");
        return true;
    }

    // The server's process, for a test that stops it.
    qint64 serverPid() const { return m_server.processId(); }

    ~PrivateDisplay()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.kill();
            m_server.waitForFinished();
        }
    }

private:
    QProcess m_server;
};

// The test's own connection to the private display, standing in for the window manager: it sets
// the properties one would set, and may listen to what is sent to the root window.
class StandInConnection
{
public:
    StandInConnection() = default;
    StandInConnection(const StandInConnection &) = delete;
    StandInConnection &operator=(const StandInConnection &) = delete;
    ~StandInConnection() { close(); }

    // False when the display cannot be reached.
    bool open()
    {
        m_x = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_x))
            return false;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_x)).data->root;
        return true;
    }

    void close()
    {
        if (m_x)
            xcb_disconnect(m_x);
        m_x = nullptr;
    }

    xcb_connection_t *connection() const { return m_x; }
    xcb_window_t root() const { return m_root; }

    xcb_atom_t atom(const char *name) const
    {
        xcb_intern_atom_reply_t *reply =
            xcb_intern_atom_reply(m_x, xcb_intern_atom(m_x, false, quint16(std::strlen(name)), name), nullptr);
        xcb_atom_t value = XCB_ATOM_NONE;
        if (reply)
            value = reply->atom;
        std::free(reply);
        return value;
    }

    void setProperty(xcb_window_t window, const char *name, xcb_atom_t type, int format, const void *data, int count)
    {
        xcb_change_property(m_x, XCB_PROP_MODE_REPLACE, window, atom(name), type, quint8(format), quint32(count), data);
    }

    // What this connection has asked for is done once a round trip is back: whatever the program
    // asks the server after it sees it.
    void sync() { std::free(xcb_get_input_focus_reply(m_x, xcb_get_input_focus(m_x), nullptr)); }

private:
    xcb_connection_t *m_x = nullptr;
    xcb_window_t m_root = 0;
};

// A test's main on the private display: the display first, then the application on it.
#define TICKORA_X11_TEST_MAIN(TestObject)                                                                  \
    int main(int argc, char *argv[])                                                                       \
    {                                                                                                      \
        PrivateDisplay display;                                                                            \
        if (!display.start()) {                                                                            \
            qCritical("no private X display: is Xvfb installed?");                                         \
            return 1;                                                                                      \
        }                                                                                                  \
        QGuiApplication app(argc, argv);                                                                   \
        TestObject test;                                                                                   \
        return QTest::qExec(&test, argc, argv);                                                            \
    }
