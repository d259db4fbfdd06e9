// SPDX-License-Identifier: MIT
// Bringing a window forward on a private X display: what the window manager is asked for, with
// the test standing in for the window manager's properties and watching its requests.
#include "privatedisplay.h"

#include "desktop/x11/workspace.h"
#include "desktop/x11/x11display.h"

#include <QGuiApplication>
#include <QRasterWindow>
#include <QtTest>

#include <xcb/xcb.h>

#include <memory>

class TestWorkspace : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void bringHereAsksForTheCurrentWorkspace_data();
    void bringHereAsksForTheCurrentWorkspace();

private:
    void setCardinal(xcb_window_t window, const char *name, qint64 value);
    // The workspaces the window manager was asked to move window to, as seen on the root window.
    QList<qint64> workspaceRequests(xcb_window_t window);

    StandInConnection m_wm;
    xcb_connection_t *m_x = nullptr;
    xcb_window_t m_root = 0;
};

void TestWorkspace::initTestCase()
{
    QVERIFY(X11Display::connection());
    // It sees what is sent to the root, as a window manager does.
    QVERIFY(m_wm.open());
    m_x = m_wm.connection();
    m_root = m_wm.root();
    const quint32 mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_x, m_root, XCB_CW_EVENT_MASK, &mask);
    m_wm.sync();
}

void TestWorkspace::cleanupTestCase()
{
    m_wm.close();
}

// -1 removes the property.
void TestWorkspace::setCardinal(xcb_window_t window, const char *name, qint64 value)
{
    if (value < 0) {
        xcb_delete_property(m_x, window, m_wm.atom(name));
    } else {
        const quint32 number = quint32(value);
        m_wm.setProperty(window, name, XCB_ATOM_CARDINAL, 32, &number, 1);
    }
    m_wm.sync();
}

QList<qint64> TestWorkspace::workspaceRequests(xcb_window_t window)
{
    // Whatever the program sent has reached the server once a round trip of its own connection
    // is back, and is then queued here before the answer to a round trip of this one.
    xcb_connection_t *program = X11Display::connection();
    std::free(xcb_get_input_focus_reply(program, xcb_get_input_focus(program), nullptr));
    m_wm.sync();
    const xcb_atom_t desktop = m_wm.atom("_NET_WM_DESKTOP");
    QList<qint64> requests;
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_x)) {
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            const auto *message = reinterpret_cast<const xcb_client_message_event_t *>(event);
            if (message->type == desktop && message->window == window)
                requests << qint64(message->data.data32[0]);
        }
        std::free(event);
    }
    return requests;
}

// EWMH: the window manager moves a window to the workspace a request names; a window on every
// workspace (0xFFFFFFFF) would then be on that one only.
void TestWorkspace::bringHereAsksForTheCurrentWorkspace_data()
{
    QTest::addColumn<qint64>("current");
    QTest::addColumn<qint64>("own");
    QTest::addColumn<QList<qint64>>("requests");
    QTest::newRow("on another workspace: asked to the current one") << qint64(2) << qint64(0) << QList<qint64>{2};
    QTest::newRow("on the current workspace: nothing asked") << qint64(2) << qint64(2) << QList<qint64>{};
    QTest::newRow("on every workspace: stays on every one") << qint64(2) << qint64(0xFFFFFFFF) << QList<qint64>{};
    QTest::newRow("no workspaces on this desktop: nothing asked") << qint64(-1) << qint64(-1) << QList<qint64>{};
}

void TestWorkspace::bringHereAsksForTheCurrentWorkspace()
{
    QFETCH(qint64, current);
    QFETCH(qint64, own);
    QFETCH(QList<qint64>, requests);
    QRasterWindow window;
    window.resize(100, 80);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    setCardinal(m_root, "_NET_CURRENT_DESKTOP", current);
    setCardinal(xcb_window_t(window.winId()), "_NET_WM_DESKTOP", own);
    // What showing the window made goes first.
    workspaceRequests(xcb_window_t(window.winId()));

    Workspace::bringHere(&window);
    QCOMPARE(workspaceRequests(xcb_window_t(window.winId())), requests);
}

TICKORA_X11_TEST_MAIN(TestWorkspace)
#include "tst_workspace.moc"
