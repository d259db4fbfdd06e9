// SPDX-License-Identifier: MIT
// A second start's look for the running clock on a private X display, the test standing in for
// the window manager: the windows it lists, their workspaces and states.
#include "privatedisplay.h"

#include "desktop/x11/listedwindows.h"
#include "util/programids.h"

#include <QGuiApplication>
#include <QtTest>

#include <xcb/xcb.h>

#include <unistd.h>

class TestListedWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void runningClock_data();
    void runningClock();

private:
    StandInConnection m_wm;
    xcb_connection_t *m_x = nullptr;
    xcb_window_t m_root = 0;
};

void TestListedWindows::initTestCase()
{
    QVERIFY(m_wm.open());
    m_x = m_wm.connection();
    m_root = m_wm.root();
}

void TestListedWindows::cleanupTestCase()
{
    m_wm.close();
}

// The clock is listed by the window manager with the clock's title and the program's class; the
// table says what else its window carries. A workspace of -1 is none (a desktop without any).
void TestListedWindows::runningClock_data()
{
    QTest::addColumn<qint64>("current");
    QTest::addColumn<qint64>("workspace");
    QTest::addColumn<bool>("minimised");
    QTest::addColumn<QByteArray>("windowClass");
    QTest::addColumn<bool>("ownProcess");
    QTest::addColumn<bool>("found");
    const QByteArray ours("tickora\0tickora\0", 16);
    QTest::newRow("on the current workspace") << qint64(1) << qint64(1) << false << ours << false << true;
    QTest::newRow("on another workspace: the box would open unseen there")
        << qint64(1) << qint64(0) << false << ours << false << false;
    QTest::newRow("on every workspace") << qint64(1) << qint64(0xFFFFFFFF) << false << ours << false << true;
    QTest::newRow("minimised") << qint64(1) << qint64(1) << true << ours << false << false;
    QTest::newRow("a desktop without workspaces") << qint64(-1) << qint64(-1) << false << ours << false << true;
    QTest::newRow("another program's window of that title")
        << qint64(1) << qint64(1) << false << QByteArray("notes\0Notes\0", 12) << false << false;
    QTest::newRow("the starting copy's own window") << qint64(1) << qint64(1) << false << ours << true << false;
}

void TestListedWindows::runningClock()
{
    QFETCH(qint64, current);
    QFETCH(qint64, workspace);
    QFETCH(bool, minimised);
    QFETCH(QByteArray, windowClass);
    QFETCH(bool, ownProcess);
    QFETCH(bool, found);

    const xcb_window_t clock = xcb_generate_id(m_x);
    xcb_create_window(m_x, XCB_COPY_FROM_PARENT, clock, m_root, 10, 10, 200, 160, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const QByteArray title = ClockWindowTitle.toUtf8();
    m_wm.setProperty(clock, "_NET_WM_NAME", m_wm.atom("UTF8_STRING"), 8, title.constData(), int(title.size()));
    m_wm.setProperty(clock, "WM_CLASS", XCB_ATOM_STRING, 8, windowClass.constData(), int(windowClass.size()));
    // Another copy's process: the test's parent is as good as any that is not the test.
    const quint32 pid = ownProcess ? quint32(::getpid()) : quint32(::getppid());
    m_wm.setProperty(clock, "_NET_WM_PID", XCB_ATOM_CARDINAL, 32, &pid, 1);
    if (workspace >= 0) {
        const quint32 number = quint32(workspace);
        m_wm.setProperty(clock, "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL, 32, &number, 1);
    }
    const xcb_atom_t states[] = {m_wm.atom("_NET_WM_STATE_ABOVE"), m_wm.atom("_NET_WM_STATE_HIDDEN")};
    m_wm.setProperty(clock, "_NET_WM_STATE", XCB_ATOM_ATOM, 32, states, minimised ? 2 : 1);
    // Listed after a window of another program's, as window managers list them.
    const xcb_window_t other = xcb_generate_id(m_x);
    xcb_create_window(m_x, XCB_COPY_FROM_PARENT, other, m_root, 0, 0, 50, 50, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_window_t listed[] = {other, clock};
    m_wm.setProperty(m_root, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW, 32, listed, 2);
    if (current >= 0) {
        const quint32 number = quint32(current);
        m_wm.setProperty(m_root, "_NET_CURRENT_DESKTOP", XCB_ATOM_CARDINAL, 32, &number, 1);
    } else {
        xcb_delete_property(m_x, m_root, m_wm.atom("_NET_CURRENT_DESKTOP"));
    }
    m_wm.sync();

    QCOMPARE(ListedWindows::runningClock(0), found ? WId(clock) : WId(0));
    xcb_destroy_window(m_x, clock);
    xcb_destroy_window(m_x, other);
    m_wm.sync();
}

TICKORA_X11_TEST_MAIN(TestListedWindows)
#include "tst_listedwindows.moc"
