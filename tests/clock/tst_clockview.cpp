// SPDX-License-Identifier: MIT
// The clock window's view: the last frame, drawn again as it is painted.
#include "tickstandin.h"

#include "tests/desktop/desktopstandin.h"
#include "clock/unit3.h"

#include <QtTest>

class TestClockView : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_settings = StandIn();
        m_window = std::make_unique<TForm3>(m_desktop);
        m_window->show();
    }
    void cleanup() { m_window.reset(); }

    void repaintDrawsTheLastFrameAgain();

private:
    // The clock window's own tick, run with the stand-in's values.
    void run() { m_window->tick().run(m_settings, m_settings); }
    void placeText(QPoint at) { m_window->tick().setBounce({at.x(), at.y(), false, false}); }

    StandIn m_settings;
    DesktopStandIn m_desktop;
    std::unique_ptr<TForm3> m_window;
};

// The view draws the frame as it is painted: a repaint between two ticks draws the frame of the
// last tick, not the settings as they are meanwhile.
void TestClockView::repaintDrawsTheLastFrameAgain()
{
    placeText(QPoint(60, 60));
    run();
    const QImage frame = m_window->frame();
    QVERIFY(count(frame, Qt::red) > 20);
    QCOMPARE(m_window->view()->grab().toImage().convertToFormat(QImage::Format_RGB32), frame);

    m_settings.text = 0x00FF00;
    QCOMPARE(m_window->view()->grab().toImage().convertToFormat(QImage::Format_RGB32), frame);
    run();
    const QImage next = m_window->view()->grab().toImage();
    QCOMPARE(count(next, Qt::red), 0);
    QVERIFY(count(next, Qt::green) > 20);
}

QTEST_MAIN(TestClockView)
#include "tst_clockview.moc"
