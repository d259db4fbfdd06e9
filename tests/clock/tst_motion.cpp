// SPDX-License-Identifier: MIT
// Text motion: the bounce at the window's edges.
#include "clock/motion.h"

#include <QtTest>

// MoveText is a plain function from one state to the next, so these tests feed each result back in
// as the next start and need no window.
class TestMotion : public QObject
{
    Q_OBJECT
private slots:
    void firstStepGoesRightAndDown();
    void turnsAtRightEdge_data();
    void turnsAtRightEdge();
    void tooWideLabelStepsBetweenTwoAndFour();
    void turnsAtBottomEdge_data();
    void turnsAtBottomEdge();
    void withoutLowerLimitKeepsGoingDown();
    void turnsBackAtTopAndLeft();
};

// A default state stands at (0, 0) heading right and down, and one step moves two pixels along
// each axis.
void TestMotion::firstStepGoesRightAndDown()
{
    const BounceState s = MoveText({}, QSize(206, 185), QSize(80, 24), true);
    QCOMPARE(s.x, 2);
    QCOMPARE(s.y, 2);
    QVERIFY(!s.moveLeft);
    QVERIFY(!s.moveUp);
}

void TestMotion::turnsAtRightEdge_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("turn");
    // 206 - 80 - 15 = 111: at 112 the flag flips and the next step draws at 110.
    QTest::newRow("limit between two steps") << 206 << 112;
    // 207 - 80 - 15 = 112: standing on the limit is not past it, so the text goes on to 114.
    QTest::newRow("limit on a step") << 207 << 114;
}

void TestMotion::turnsAtRightEdge()
{
    QFETCH(int, width);
    QFETCH(int, turn);
    // Starting two steps short shows the turn in full. With width 206 the text goes 108, 110, 112,
    // and the flag flips on 112 as it is past 111; the following step is back at 110.
    BounceState s{turn - 4, 50, false, false};
    s = MoveText(s, QSize(width, 185), QSize(80, 24), true);
    QCOMPARE(s.x, turn - 2);
    QVERIFY(!s.moveLeft);
    s = MoveText(s, QSize(width, 185), QSize(80, 24), true);
    // The step that passes the limit keeps its position and changes just the direction.
    QCOMPARE(s.x, turn);
    QVERIFY(s.moveLeft);
    s = MoveText(s, QSize(width, 185), QSize(80, 24), true);
    QCOMPARE(s.x, turn - 2);
    QVERIFY(s.moveLeft);
}

void TestMotion::tooWideLabelStepsBetweenTwoAndFour()
{
    // The limit is 206 - 300 - 15 = -109, so each position is already past it. At 2 the turn at
    // the left edge must win over the one at the right, or the text would move off to the left.
    BounceState s;
    QList<int> xs;
    for (int i = 0; i < 6; ++i) {
        s = MoveText(s, QSize(206, 185), QSize(300, 24), true);
        xs << s.x;
    }
    QCOMPARE(xs, QList<int>({2, 4, 2, 4, 2, 4}));
}

void TestMotion::turnsAtBottomEdge_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("turn");
    // 185 - 24 - 43 = 118; with the status bar the window is 16 pixels taller.
    QTest::newRow("no status bar") << 185 << 118;
    // 201 - 24 - 43 = 134.
    QTest::newRow("status bar shown") << 201 << 134;
}

void TestMotion::turnsAtBottomEdge()
{
    QFETCH(int, height);
    QFETCH(int, turn);
    // One step short of the limit: from 116 the text reaches 118 and goes on, turns at 120, and is
    // at 118 again after the third step.
    BounceState s{50, turn - 2, false, false};
    s = MoveText(s, QSize(206, height), QSize(80, 24), true);
    QCOMPARE(s.y, turn);
    QVERIFY(!s.moveUp);
    s = MoveText(s, QSize(206, height), QSize(80, 24), true);
    QCOMPARE(s.y, turn + 2);
    QVERIFY(s.moveUp);
    s = MoveText(s, QSize(206, height), QSize(80, 24), true);
    QCOMPARE(s.y, turn);
}

void TestMotion::withoutLowerLimitKeepsGoingDown()
{
    // 200 is well past the limit of 118 that this size would give, so the text would turn here if
    // the last argument were true.
    BounceState s{50, 200, false, false};
    s = MoveText(s, QSize(206, 185), QSize(80, 24), false);
    QCOMPARE(s.y, 202);
    QVERIFY(!s.moveUp);
}

void TestMotion::turnsBackAtTopAndLeft()
{
    // One step takes both coordinates from 4 to 2 and clears both flags at once, so the next step
    // leads away from the corner.
    BounceState s{4, 4, true, true};
    s = MoveText(s, QSize(206, 185), QSize(80, 24), true);
    QCOMPARE(s.x, 2);
    QCOMPARE(s.y, 2);
    QVERIFY(!s.moveLeft);
    QVERIFY(!s.moveUp);
}

QTEST_GUILESS_MAIN(TestMotion)
#include "tst_motion.moc"
