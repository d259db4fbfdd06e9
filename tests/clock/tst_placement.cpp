// SPDX-License-Identifier: MIT
// Where the clock window goes: the designed place, stored places kept on the screens there are,
// and the stored form.
#include "clock/placement.h"

#include <QTest>

using Screens = QList<QRect>;
// Lets QTest keep these types in data columns and hand them back through QFETCH.
Q_DECLARE_METATYPE(Screens)
Q_DECLARE_METATYPE(std::optional<QPoint>)

class TestPlacement : public QObject
{
    Q_OBJECT
private slots:
    void designedPlace_data();
    void designedPlace();
    void keptOnScreens_data();
    void keptOnScreens();
    void storedForm_data();
    void storedForm();
};

// The place is a fixed offset of (424, 104) from the primary screen's top left corner, whatever
// the screen's size.
void TestPlacement::designedPlace_data()
{
    QTest::addColumn<QRect>("primary");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("primary at the origin") << QRect(0, 0, 1024, 768) << QPoint(424, 104);
    // 1920 + 424 = 2344; leaving out the screen's own origin would put the window on the other
    // screen.
    QTest::newRow("primary right of another screen") << QRect(1920, 0, 1280, 1024) << QPoint(2344, 104);
    QTest::newRow("primary below another screen") << QRect(0, 1080, 1920, 1080) << QPoint(424, 1184);
    // Origins can be negative: -1280 + 424 = -856.
    QTest::newRow("primary left of the origin") << QRect(-1280, 0, 1280, 1024) << QPoint(-856, 104);
}

void TestPlacement::designedPlace()
{
    QFETCH(QRect, primary);
    QFETCH(QPoint, expected);
    QCOMPARE(Placement::designedPlace(primary), expected);
}

void TestPlacement::keptOnScreens_data()
{
    QTest::addColumn<QPoint>("wanted");
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<Screens>("screens");
    QTest::addColumn<QPoint>("expected");

    // The outer size, frame included. On the 1024 by 768 screen the largest position that still
    // fits is 1024 - 208 = 816 across and 768 - 192 = 576 down.
    const QSize clock(208, 192);
    const Screens one = {QRect(0, 0, 1024, 768)};
    // Two screens side by side, the right one smaller and lower.
    const Screens two = {QRect(0, 0, 1920, 1080), QRect(1920, 200, 1280, 800)};

    QTest::newRow("wholly on the screen stays") << QPoint(424, 104) << clock << one << QPoint(424, 104);
    // 816 + 208 = 1024 touches the right edge without crossing it, so the limit itself is allowed;
    // the next two rows go one pixel over, each on one axis, and the other axis must stay as it
    // was.
    QTest::newRow("flush with every edge stays") << QPoint(816, 576) << clock << one << QPoint(816, 576);
    QTest::newRow("one pixel past the right edge") << QPoint(817, 104) << clock << one << QPoint(816, 104);
    QTest::newRow("one pixel past the bottom edge") << QPoint(424, 577) << clock << one << QPoint(424, 576);
    QTest::newRow("title bar above the top") << QPoint(424, -10) << clock << one << QPoint(424, 0);
    QTest::newRow("left of the left edge") << QPoint(-50, 104) << clock << one << QPoint(0, 104);
    QTest::newRow("stored on a larger screen, started on a smaller")
        << QPoint(1500, 900) << clock << one << QPoint(816, 576);
    // The axes are handled apart: x comes down to 816 while y comes up to 0.
    QTest::newRow("far off every screen") << QPoint(5000, -3000) << clock << one << QPoint(816, 0);
    QTest::newRow("on the second screen stays") << QPoint(2500, 500) << clock << two << QPoint(2500, 500);
    // Of the 208 columns, 120 lie on the first screen and 88 on the second, so the first wins and
    // x becomes 1920 - 208 = 1712.
    QTest::newRow("across both screens goes to the one showing most")
        << QPoint(1800, 300) << clock << two << QPoint(1712, 300);
    // Here 20 columns lie on the first screen and 188 on the second, so the window moves right to
    // 1920.
    QTest::newRow("across both, mostly on the second") << QPoint(1900, 300) << clock << two << QPoint(1920, 300);
    // The first screen ends at x = 1920, so no part of the window is over it, and y goes down to
    // the second screen's top at 200.
    QTest::newRow("in the gap above the lower screen goes to the nearest")
        << QPoint(2500, 10) << clock << two << QPoint(2500, 200);
    // The second screen ends at 1920 + 1280 = 3200, and 3200 - 208 = 2992.
    QTest::newRow("beyond the right of the second screen")
        << QPoint(4000, 600) << clock << two << QPoint(2992, 600);
    // Fitting the right and bottom edges would ask for (-100, -100). The top left corner takes
    // precedence, so the title bar can still be reached.
    QTest::newRow("larger than the screen keeps its title bar on it")
        << QPoint(100, 100) << QSize(300, 400) << Screens{QRect(0, 0, 200, 300)} << QPoint(0, 0);
    // With an empty list there is nothing to choose from, and the wanted place comes back
    // unchanged.
    QTest::newRow("no screens leaves the place") << QPoint(424, 104) << clock << Screens{} << QPoint(424, 104);
}

void TestPlacement::keptOnScreens()
{
    QFETCH(QPoint, wanted);
    QFETCH(QSize, outer);
    QFETCH(Screens, screens);
    QFETCH(QPoint, expected);
    QCOMPARE(Placement::keptOnScreens(wanted, outer, screens), expected);
}

void TestPlacement::storedForm_data()
{
    // A text that is no valid place gives an empty optional, which keeps it apart from a real
    // place at (0, 0).
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<QPoint>>("expected");
    QTest::newRow("plain") << "424,104" << std::optional<QPoint>(QPoint(424, 104));
    QTest::newRow("negative, left of the primary screen") << "-856,-20" << std::optional<QPoint>(QPoint(-856, -20));
    // Blanks are accepted before a number but not after the last one, as the row with the trailing
    // blank shows.
    QTest::newRow("blanks before the numbers") << " 10, 20" << std::optional<QPoint>(QPoint(10, 20));
    QTest::newRow("missing value reads 0") << "0" << std::optional<QPoint>();
    QTest::newRow("empty") << "" << std::optional<QPoint>();
    QTest::newRow("three numbers") << "1,2,3" << std::optional<QPoint>();
    QTest::newRow("not a number") << "left,104" << std::optional<QPoint>();
    QTest::newRow("trailing blank") << "424,104 " << std::optional<QPoint>();
    // The number is well formed but out of range; the rows after it do the same for the other
    // directions.
    QTest::newRow("far beyond any screen") << "2000000,104" << std::optional<QPoint>();
    QTest::newRow("far off to the left") << "-2000000,104" << std::optional<QPoint>();
    QTest::newRow("far above") << "424,-2000000" << std::optional<QPoint>();
    // The extremes of int need their own rows: the smallest has no positive counterpart, and
    // adding a window's size to the largest would overflow.
    QTest::newRow("smallest integer") << "-2147483648,104" << std::optional<QPoint>();
    QTest::newRow("largest integer") << "2147483647,2147483647" << std::optional<QPoint>();
}

void TestPlacement::storedForm()
{
    QFETCH(QString, text);
    QFETCH(std::optional<QPoint>, expected);
    QCOMPARE(Placement::fromText(text), expected);
    // Writing a place gives back the text it was read from, apart from the blanks: " 10, 20"
    // returns as "10,20". Rejected texts have no value to write, so they stop at the comparison
    // above.
    if (expected)
        QCOMPARE(Placement::toText(*expected), text.remove(QLatin1Char(' ')));
}

// Rectangles and strings need no GUI application, so the test runs without a display.
QTEST_GUILESS_MAIN(TestPlacement)
#include "tst_placement.moc"
