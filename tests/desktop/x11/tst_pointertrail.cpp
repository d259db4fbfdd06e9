// SPDX-License-Identifier: MIT
// Where a click is taken: pointer events as X servers report them, and as XWayland under sway
// reports a click that comes with its motion.
#include "desktop/x11/pointertrail.h"

#include <QTest>

// Plays short scripts of pointer events to a PointerTrail and compares the point at which it takes
// each one. take() turns a scripted event into a call and its result back into text, so that a row
// reads as two lists side by side. The trail carries state from one event to the next, so the
// order within a row matters, and each row begins with a new trail.
class TestPointerTrail : public QObject
{
    Q_OBJECT
private slots:
    void takenAt_data();
    void takenAt();
};

namespace {

// "moved 630,381", "pressed 680,414 on 3" (device 2 unless told).
QString take(PointerTrail &trail, const QString &event)
{
    // "pressed 9,9 on 3" splits into four words, the last being the device; "moved 1,1" has two
    // and falls to device 2.
    const QStringList words = event.split(QLatin1Char(' '));
    // Scripts must keep to these five words: value() gives a default event for an unknown one,
    // without complaint.
    static const QHash<QString, PointerTrail::Event> kinds = {
        {"moved", PointerTrail::Event::Moved},     {"entered", PointerTrail::Event::Entered},
        {"left", PointerTrail::Event::Left},       {"pressed", PointerTrail::Event::Pressed},
        {"released", PointerTrail::Event::Released}};
    const QStringList xy = words.at(1).split(QLatin1Char(','));
    const int device = words.size() > 3 ? words.at(3).toInt() : 2;
    const QPointF at = trail.takenAt(kinds.value(words.at(0)), device, QPointF(xy.at(0).toDouble(), xy.at(1).toDouble()));
    // Whole numbers print without decimals and 381.25 keeps its own, so expected points are
    // written just as in the events.
    return QStringLiteral("%1,%2").arg(at.x()).arg(at.y());
}

} // namespace

// The two lists must be of equal length, one expected point for each event.
void TestPointerTrail::takenAt_data()
{
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("takenAt");

    QTest::newRow("a click where the pointer moved")
        << QStringList{"moved 630,381", "pressed 630,381", "released 630,381"}
        << QStringList{"630,381", "630,381", "630,381"};
    // The press says 680,414, but the same pointer last moved to 630,381, and that point wins for
    // the release as well.
    QTest::newRow("a click reported a motion's length on is taken where the pointer moved")
        << QStringList{"moved 630,381", "pressed 680,414", "released 680,414"}
        << QStringList{"630,381", "630,381", "630,381"};
    QTest::newRow("the next motion counts again")
        << QStringList{"moved 630,381", "pressed 680,414", "released 680,414", "moved 700,420", "pressed 700,420"}
        << QStringList{"630,381", "630,381", "630,381", "700,420", "700,420"};
    QTest::newRow("a drag: the release where the last motion went")
        << QStringList{"moved 10,10", "pressed 10,10", "moved 60,40", "moved 110,70", "released 110,70"}
        << QStringList{"10,10", "10,10", "60,40", "110,70", "110,70"};
    QTest::newRow("entering a window tells where the pointer is")
        << QStringList{"entered 300,200", "pressed 330,220"} << QStringList{"300,200", "300,200"};
    QTest::newRow("fractions of a pixel count")
        << QStringList{"moved 630.5,381.25", "pressed 630.5,381.25"} << QStringList{"630.5,381.25", "630.5,381.25"};
    QTest::newRow("before any motion a click is taken as it says")
        << QStringList{"pressed 5,5", "released 5,5"} << QStringList{"5,5", "5,5"};
    // Leaving ends what was known: the press gives 50,50, not the earlier 1,1 nor the 900,900 of
    // the leaving itself.
    QTest::newRow("after the pointer left, a click is taken as it says")
        << QStringList{"moved 1,1", "left 900,900", "pressed 50,50"} << QStringList{"1,1", "900,900", "50,50"};
    // The motion came from device 2 and the press from device 3, so the known point does not apply
    // to it.
    QTest::newRow("another pointer's click is taken as it says")
        << QStringList{"moved 1,1", "pressed 9,9 on 3"} << QStringList{"1,1", "9,9"};
}

void TestPointerTrail::takenAt()
{
    QFETCH(QStringList, events);
    QFETCH(QStringList, takenAt);
    PointerTrail trail;
    QStringList taken;
    // Results are collected first and compared once, so that a failure names the first event that
    // differs.
    for (const QString &event : events)
        taken << take(trail, event);
    QCOMPARE(taken, takenAt);
}

// Runs without a GUI application, so this test needs no display.
QTEST_GUILESS_MAIN(TestPointerTrail)
#include "tst_pointertrail.moc"
