// SPDX-License-Identifier: MIT
// The settings window's own events: its first paint hands over to the clock, minimising takes the
// clock along, and a hidden window lets go of the style's cached pictures.
#include "formsfixture.h"

#include <QCheckBox>
#include <QPixmapCache>
#include <QtTest>

class TestWindowEvents : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_f = std::make_unique<FormsFixture>(); }
    void cleanup() { m_f.reset(); }

    void firstPaintHandsOverToClock();
    void minimisingHidesTheClockToo_data();
    void minimisingHidesTheClockToo();
    void hiddenWindowLetsGoOfCachedPictures();

private:
    std::unique_ptr<FormsFixture> m_f;
};

void TestWindowEvents::firstPaintHandsOverToClock()
{
    TForm1 &f = *m_f->form1;
    QVERIFY(m_f->form3->isHidden());
    f.show();
    QTRY_VERIFY(f.CheckBox3->isChecked());
    QTRY_VERIFY(f.isHidden());
    QVERIFY(m_f->form3->isVisible());
    // Later paints do nothing.
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.repaint();
    // A hand-over would be queued by the paint, before this.
    bool queuedAfterThePaint = false;
    QTimer::singleShot(0, &f, [&queuedAfterThePaint] { queuedAfterThePaint = true; });
    QTRY_VERIFY(queuedAfterThePaint);
    QVERIFY(f.isVisible());
}

void TestWindowEvents::minimisingHidesTheClockToo_data()
{
    QTest::addColumn<bool>("clockShown");
    QTest::newRow("clock shown comes back on restoring") << true;
    QTest::newRow("clock the user closed stays closed") << false;
}

void TestWindowEvents::minimisingHidesTheClockToo()
{
    QFETCH(bool, clockShown);
    TForm1 &f = *m_f->form1;
    m_f->passFirstPaint();
    f.show();
    m_f->form3->show();
    if (!clockShown)
        m_f->form3->close();
    f.setWindowState(Qt::WindowMinimized);
    QTRY_VERIFY(m_f->form3->isHidden());
    f.setWindowState(Qt::WindowNoState);
    if (clockShown) {
        QTRY_VERIFY(m_f->form3->isVisible());
    } else {
        QTRY_VERIFY(!f.isMinimized());
        QCoreApplication::processEvents();
        QVERIFY(m_f->form3->isHidden());
    }
}

// The style keeps pictures of the controls it has drawn, in the program-wide cache: a window put
// away for the day leaves none of them behind.
void TestWindowEvents::hiddenWindowLetsGoOfCachedPictures()
{
    m_f->passFirstPaint();
    TForm1 &window = *m_f->form1;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString key = QStringLiteral("tickora-test-picture");
    QPixmap cached(16, 16);
    cached.fill(Qt::red);
    QVERIFY(QPixmapCache::insert(key, cached));
    window.hide();
    QVERIFY(window.isHidden());
    QPixmap found;
    QVERIFY(!QPixmapCache::find(key, &found));
}

QTEST_MAIN(TestWindowEvents)
#include "tst_windowevents.moc"
