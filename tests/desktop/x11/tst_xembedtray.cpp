// SPDX-License-Identifier: MIT
// Whether an XEmbed tray is there, on a private X display where the test plays the tray: it owns
// the tray's selection, gives it up, or goes with its window or its whole connection.
#include "privatedisplay.h"

#include "desktop/x11/xembedtray.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>

// Runs each data row as a small script: one set of tray events is played before an XEmbedTrayWatch
// starts, another while it runs, and its present signals are checked against the row. The words
// become X requests on connections separate from the watch, so it can learn of them only through
// the server. One connection and the selection atom serve the whole run, while the tray window and
// the second connection belong to a row. Cleanup must therefore leave the selection without an
// owner, or the next row would start with a tray.
class TestXEmbedTray : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void followsTheSelectionOwner_data();
    void followsTheSelectionOwner();

private:
    // One event a word, played by the test's own connections.
    void play(const QString &events);
    // A connection of its own for a tray that ends with its process.
    xcb_connection_t *trayClient();

    xcb_connection_t *m_x = nullptr;
    xcb_connection_t *m_client = nullptr;
    xcb_window_t m_root = 0;
    xcb_window_t m_tray = 0;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
};

void TestXEmbedTray::initTestCase()
{
    m_x = xcb_connect(nullptr, nullptr);
    QVERIFY(!xcb_connection_has_error(m_x));
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_x)).data->root;
    const char name[] = "_NET_SYSTEM_TRAY_S0";
    // The length leaves out the terminating NUL, giving 19 bytes. With only_if_exists false the
    // server creates the atom if nobody has interned it yet, so the reply doesn't depend on a tray
    // having run before.
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(m_x, xcb_intern_atom(m_x, false, sizeof name - 1, name), nullptr);
    QVERIFY(atom);
    m_selection = atom->atom;
    std::free(atom);
}

void TestXEmbedTray::cleanup()
{
    // No tray left over for the next row.
    xcb_set_selection_owner(m_x, XCB_WINDOW_NONE, m_selection, XCB_CURRENT_TIME);
    if (m_tray)
        xcb_destroy_window(m_x, m_tray);
    m_tray = 0;
    if (m_client)
        xcb_disconnect(m_client);
    m_client = nullptr;
    // The reply comes only after the server has handled the earlier requests on this connection,
    // so the next row cannot overtake them.
    std::free(xcb_get_input_focus_reply(m_x, xcb_get_input_focus(m_x), nullptr));
}

void TestXEmbedTray::play(const QString &events)
{
    const QStringList words = events.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &word : words) {
        if (word == QLatin1String("tray") || word == QLatin1String("tray-client")) {
            xcb_connection_t *on = word == QLatin1String("tray") ? m_x : trayClient();
            const xcb_window_t window = xcb_generate_id(on);
            xcb_create_window(on, XCB_COPY_FROM_PARENT, window, m_root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                              XCB_COPY_FROM_PARENT, 0, nullptr);
            xcb_set_selection_owner(on, window, m_selection, XCB_CURRENT_TIME);
            // A round trip on the connection that made the window: the one at the end of play
            // covers m_x only, and a tray-client's requests could otherwise still sit unsent in
            // its own buffer.
            std::free(xcb_get_input_focus_reply(on, xcb_get_input_focus(on), nullptr));
            // Only a window made on m_x needs remembering for its later destruction; a client's
            // window goes when its connection closes.
            if (on == m_x)
                m_tray = window;
        } else if (word == QLatin1String("window-destroyed")) {
            xcb_destroy_window(m_x, m_tray);
            m_tray = 0;
        } else if (word == QLatin1String("client-ends")) {
            // Closing the connection makes the server destroy the client's window, which also
            // leaves the selection without an owner.
            xcb_disconnect(m_client);
            m_client = nullptr;
        } else if (word == QLatin1String("let-go")) {
            // The window outlives its ownership here, so m_tray stays set and cleanup destroys it.
            xcb_set_selection_owner(m_x, XCB_WINDOW_NONE, m_selection, XCB_CURRENT_TIME);
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown event ") + word));
        }
    }
    std::free(xcb_get_input_focus_reply(m_x, xcb_get_input_focus(m_x), nullptr));
}

xcb_connection_t *TestXEmbedTray::trayClient()
{
    if (!m_client)
        m_client = xcb_connect(nullptr, nullptr);
    return m_client;
}

void TestXEmbedTray::followsTheSelectionOwner_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("first");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("last");
    QTest::newRow("no tray") << "" << false << "" << false;
    QTest::newRow("a tray there at the start") << "tray" << true << "" << true;
    QTest::newRow("a tray that comes later") << "" << false << "tray" << true;
    QTest::newRow("the tray's window destroyed") << "tray" << true << "window-destroyed" << false;
    QTest::newRow("the tray's program ends") << "tray-client" << true << "client-ends" << false;
    QTest::newRow("the tray lets go of its selection") << "tray" << true << "let-go" << false;
    QTest::newRow("a tray gone, then a new one") << "tray-client" << true << "client-ends tray" << true;
}

void TestXEmbedTray::followsTheSelectionOwner()
{
    QFETCH(QString, before);
    QFETCH(bool, first);
    QFETCH(QString, after);
    QFETCH(bool, last);
    play(before);
    XEmbedTrayWatch watch;
    QSignalSpy present(&watch, &XEmbedTrayWatch::present);
    // The spy is attached before this call, so a report made during start itself is counted too.
    watch.start();
    QTRY_COMPARE(present.count(), 1);
    QCOMPARE(present.at(0).at(0).toBool(), first);
    if (after.isEmpty())
        return;
    const QStringList events = after.split(QLatin1Char(' '));
    for (const QString &event : events) {
        // Taken before the event, and events go one at a time: for "client-ends tray" the watch
        // must report the loss before the new tray appears, so a quick replacement cannot hide it.
        const qsizetype heard = present.count();
        play(event);
        // Each change is told.
        QTRY_VERIFY(present.count() > heard);
    }
    QTRY_COMPARE(present.last().at(0).toBool(), last);
}

TICKORA_X11_TEST_MAIN(TestXEmbedTray)
#include "tst_xembedtray.moc"
