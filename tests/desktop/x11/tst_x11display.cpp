// SPDX-License-Identifier: MIT
// Whether the display answers before Qt is asked to connect: a live server, none at that number,
// a name that is no display, and a server that is stopped.
#include "privatedisplay.h"

#include "desktop/x11/x11display.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QtTest>

#include <csignal>

class TestX11Display : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void answers_data();
    void answers();
    void stoppedServerDoesNotHoldTheStart();

private:
    PrivateDisplay m_display;
    QByteArray m_live;
};

void TestX11Display::initTestCase()
{
    QVERIFY2(m_display.start(), "no private X display: is Xvfb installed?");
    m_live = qgetenv("DISPLAY");
}

void TestX11Display::cleanup()
{
    qputenv("DISPLAY", m_live);
}

void TestX11Display::answers_data()
{
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<bool>("answers");
    // A number no server holds on this machine: no socket and no lock of that number.
    int unused = 900;
    while (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(unused))
           || QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(unused)))
        ++unused;
    QTest::newRow("the live server") << QByteArray() << true;
    QTest::newRow("no server at that number") << ':' + QByteArray::number(unused) << false;
    QTest::newRow("not a display's name") << QByteArray("garbage") << false;
    QTest::newRow("empty") << QByteArray("") << false;
}

void TestX11Display::answers()
{
    QFETCH(QByteArray, display);
    QFETCH(bool, answers);
    qputenv("DISPLAY", display.isNull() ? m_live : display);
    QElapsedTimer took;
    took.start();
    QCOMPARE(X11Display::answers(5000), answers);
    // Told at once, not at the end of the bound.
    QVERIFY2(took.elapsed() < 4000, qPrintable(QString::number(took.elapsed())));
}

// A server that takes the connection but never greets it: the start gives up at its bound and is
// told so, instead of waiting for ever.
void TestX11Display::stoppedServerDoesNotHoldTheStart()
{
    const qint64 server = m_display.serverPid();
    QVERIFY(server > 0);
    QVERIFY(::kill(pid_t(server), SIGSTOP) == 0);
    QElapsedTimer took;
    took.start();
    const bool answered = X11Display::answers(300);
    const qint64 elapsed = took.elapsed();
    ::kill(pid_t(server), SIGCONT);
    QVERIFY(!answered);
    QVERIFY2(elapsed < 3000, qPrintable(QString::number(elapsed)));
    // Going again, it answers again.
    QVERIFY(X11Display::answers(5000));
}

QTEST_GUILESS_MAIN(TestX11Display)
#include "tst_x11display.moc"
