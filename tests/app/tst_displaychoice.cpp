// SPDX-License-Identifier: MIT
// The platform the clock runs on, from QT_QPA_PLATFORM and the displays the session offers.
#include "app/displaychoice.h"

#include <QTest>

// Feeds the display choice a requested platform and two flags for the displays on offer, then
// checks the platform it returns and whether it refuses. The rows fall into three groups: with an
// X display, windowed requests end on xcb; offscreen and minimal are left alone whatever the
// displays; without an X display the rest is refused. Real displays and the environment are not
// read by the test itself.
class TestDisplayChoice : public QObject
{
    Q_OBJECT
private slots:
    void choose_data();
    void choose();
};

void TestDisplayChoice::choose_data()
{
    QTest::addColumn<QByteArray>("asked");
    QTest::addColumn<bool>("x11");
    QTest::addColumn<bool>("wayland");
    // Empty both when the clock runs without a platform being chosen for it (offscreen, minimal)
    // and when it is refused, so the refusal column is what tells these apart.
    QTest::addColumn<QByteArray>("platform");
    // Empty: the clock runs; otherwise a word the refusal must hold.
    QTest::addColumn<QString>("refusal");

    // The X display wins although the request and the session both speak for Wayland.
    QTest::newRow("wayland asked in a Wayland session with XWayland") << QByteArray("wayland") << true << true
                                                                      << QByteArray("xcb") << QString();
    QTest::newRow("wayland asked with only an X display") << QByteArray("wayland") << true << false
                                                          << QByteArray("xcb") << QString();
    QTest::newRow("a list preferring wayland") << QByteArray("wayland;xcb") << true << true << QByteArray("xcb")
                                               << QString();
    QTest::newRow("a platform that cannot show windows here") << QByteArray("eglfs") << true << false
                                                              << QByteArray("xcb") << QString();
    QTest::newRow("nothing asked, Wayland session with XWayland") << QByteArray() << true << true
                                                                  << QByteArray("xcb") << QString();
    QTest::newRow("nothing asked on X11") << QByteArray() << true << false << QByteArray("xcb") << QString();
    QTest::newRow("offscreen for tests, with a display") << QByteArray("offscreen") << true << false << QByteArray()
                                                         << QString();
    QTest::newRow("offscreen for tests, without any") << QByteArray("offscreen") << false << false << QByteArray()
                                                      << QString();
    // The part after the colon must not hide the name before it: both displays are there, yet xcb
    // is not chosen.
    QTest::newRow("offscreen with options") << QByteArray("offscreen:fontengine=freetype") << true << true
                                            << QByteArray() << QString();
    QTest::newRow("minimal") << QByteArray("minimal") << false << false << QByteArray() << QString();
    // Quoted by hand in a shell or a unit file, the value may carry blanks around the name.
    QTest::newRow("offscreen with a trailing blank, with a display") << QByteArray("offscreen ") << true << false
                                                                     << QByteArray() << QString();
    QTest::newRow("offscreen with a trailing blank, without any") << QByteArray("offscreen ") << false << false
                                                                  << QByteArray() << QString();
    // A Wayland display alone is not enough, and the refusal names what is lacking; with neither
    // display the text is a different one.
    QTest::newRow("wayland asked, no XWayland") << QByteArray("wayland") << false << true << QByteArray()
                                                << QStringLiteral("XWayland");
    QTest::newRow("xcb asked, no display") << QByteArray("xcb") << false << false << QByteArray()
                                           << QStringLiteral("no display found");
    QTest::newRow("nothing asked, no display") << QByteArray() << false << false << QByteArray()
                                               << QStringLiteral("no display found");
}

void TestDisplayChoice::choose()
{
    QFETCH(QByteArray, asked);
    QFETCH(bool, x11);
    QFETCH(bool, wayland);
    QFETCH(QByteArray, platform);
    QFETCH(QString, refusal);

    const DisplayChoice::Choice choice = DisplayChoice::choose(asked, x11, wayland);
    // Compared for refused rows too: a refusal must come with an empty platform.
    QCOMPARE(choice.platform, platform);
    if (refusal.isEmpty()) {
        // The refusal is a pointer that is null when the clock may run; an unexpected one becomes
        // the failure message.
        QVERIFY2(!choice.refusal, choice.refusal);
    } else {
        // Checked before the conversion below, which would turn a null pointer into an empty text
        // and fail without saying why.
        QVERIFY(choice.refusal);
        QVERIFY2(QString::fromUtf8(choice.refusal).contains(refusal), choice.refusal);
    }
}

// No application object is made, so these cases run on a machine without a display.
QTEST_APPLESS_MAIN(TestDisplayChoice)
#include "tst_displaychoice.moc"
