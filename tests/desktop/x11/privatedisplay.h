// SPDX-License-Identifier: MIT
// A private X display for a test's own process: Xvfb started before the application, with no
// window manager, so that the test itself sets what a window manager would.
#pragma once

#include <QProcess>
#include <QtGlobal>

#include <csignal>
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
