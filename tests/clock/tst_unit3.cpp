// SPDX-License-Identifier: MIT
// The clock window: the desktop it is handed, its first picture, and what it lets go of or turns
// into when it is put away.
#include "builtinart.h"
#include "tickstandin.h"

#include "tests/desktop/desktopstandin.h"
#include "clock/unit3.h"

#include <QLabel>
#include <QPixmapCache>
#include <QtTest>

class TestUnit3 : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        TrayTip.clear();
        m_settings = StandIn();
        m_window = std::make_unique<TForm3>(m_desktop);
        m_window->show();
    }
    void cleanup() { m_window.reset(); }

    void windowIsMovedByTheDesktopItIsHanded();
    void firstPictureIsHeldOnlyUntilAFrameCoversIt();
    void minimisedClockWindowIsHidden();
    void closedClockLetsGoOfCachedPictures();

private:
    // The clock window's own tick, run with the stand-in's values.
    void run() { m_window->tick().run(m_settings, m_settings); }

    StandIn m_settings;
    DesktopStandIn m_desktop;
    std::unique_ptr<TForm3> m_window;
};

// The window asks the desktop it was handed to keep it out of the taskbar and to move it once
// it is mapped; where the desktop leaves the move to the window, or fails, the window moves itself.
void TestUnit3::windowIsMovedByTheDesktopItIsHanded()
{
    // A desktop that moves the window itself where it is asked to.
    DesktopStandIn desktop;
    desktop.movesMappedWindows = true;
    TForm3 window(desktop);
    QVERIFY(desktop.movedBy.isEmpty());  // placed before it was mapped: it moved itself
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(desktop.keptOutOfTaskbar, QList<QWidget *>{&window});
    const QPoint before = window.pos();
    window.placeAt(before + QPoint(30, 20));
    QCOMPARE(desktop.movedBy, QList<QPoint>{QPoint(30, 20)});
    QCOMPARE(window.pos(), before);
    // The desktop answers later that it moved it: the window leaves its place alone. Had the
    // desktop not moved it, the window moves itself.
    desktop.answer(true);
    QCOMPARE(window.pos(), before);
    desktop.answer(false);
    QCOMPARE(window.pos(), before + QPoint(30, 20));

    const QPoint mine = m_window->pos();
    m_window->placeAt(mine + QPoint(30, 20));
    QCOMPARE(m_window->pos(), mine + QPoint(30, 20));
}

// Until the first frame of each showing, the first picture's holder is what the window shows;
// after it the holder is covered, and the picture is not held for it.
void TestUnit3::firstPictureIsHeldOnlyUntilAFrameCoversIt()
{
    const QImage presk = ArtFile("presk").convertToFormat(QImage::Format_RGB32);
    auto shown = [this] { return m_window->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    for (int showing = 0; showing < 2; ++showing) {
        QVERIFY(!m_window->Image1->pixmap().isNull());
        QCOMPARE(shown().pixelColor(5, 150), presk.pixelColor(5, 150));
        QCOMPARE(shown().pixelColor(150, 5), presk.pixelColor(150, 5));
        m_settings.background = 3;
        run();
        QVERIFY(m_window->Image1->pixmap().isNull());
        QCOMPARE(shown().pixelColor(5, 150), ArtFile("lumira").pixelColor(5, 150));
        m_window->close();
        run();
        m_window->show();
    }
}

void TestUnit3::minimisedClockWindowIsHidden()
{
    DesktopStandIn desktop;
    TForm3 clock(desktop);
    clock.show();
    QVERIFY(QTest::qWaitForWindowExposed(&clock));
    clock.setWindowState(Qt::WindowMinimized);
    QTRY_VERIFY(clock.isHidden());
    // Shown again, it comes back as a window.
    clock.show();
    QVERIFY(!(clock.windowState() & Qt::WindowMinimized));
}

// The style keeps pictures of the controls it has drawn, in the program-wide cache: a clock closed
// to the tray for the day leaves none of them behind.
void TestUnit3::closedClockLetsGoOfCachedPictures()
{
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    const QString key = QStringLiteral("tickora-test-picture");
    QPixmap cached(16, 16);
    cached.fill(Qt::red);
    QVERIFY(QPixmapCache::insert(key, cached));
    m_window->close();
    QVERIFY(m_window->isHidden());
    QPixmap found;
    QVERIFY(!QPixmapCache::find(key, &found));
}

QTEST_MAIN(TestUnit3)
#include "tst_unit3.moc"
