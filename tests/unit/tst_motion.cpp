// Text motion: the bounce at the window's edges.
#include "motion.h"

#include <QtTest>

// MoveText() takes a position with its two direction flags and returns the next one, so each test
// can start from any state. The arguments after it are the window's size, the label's size and
// whether the lower edge counts.
class TestMotion : public QObject
{
    Q_OBJECT
private slots:
    void firstStepGoesRightAndDown();
    void turnsAtRightEdge();
    void tooWideLabelStepsBetweenTwoAndFour();
    void turnsAtBottomEdge_data();
    void turnsAtBottomEdge();
    void withoutLowerLimitKeepsGoingDown();
    void turnsBackAtTopAndLeft();
};

void TestMotion::firstStepGoesRightAndDown()
{
    // An empty state starts at the top left with both flags clear, and one step moves 2 pixels
    // each way.
    const BounceState s = MoveText({}, QSize(206, 185), QSize(80, 24), true);
    QCOMPARE(s.x, 2);
    QCOMPARE(s.y, 2);
    QVERIFY(!s.moveLeft);
    QVERIFY(!s.moveUp);
}

void TestMotion::turnsAtRightEdge()
{
    // 206 - 80 - 15 = 111: at 112 the flag flips and the next step draws at 110.
    BounceState s{110, 50, false, false};
    s = MoveText(s, QSize(206, 185), QSize(80, 24), true);
    QCOMPARE(s.x, 112);
    QVERIFY(s.moveLeft);
    s = MoveText(s, QSize(206, 185), QSize(80, 24), true);
    QCOMPARE(s.x, 110);
    QVERIFY(s.moveLeft);
}

void TestMotion::tooWideLabelStepsBetweenTwoAndFour()
{
    BounceState s;
    QList<int> xs;
    for (int i = 0; i < 6; ++i) {
        // The right limit is 206 - 300 - 15 = -109, so every position lies beyond it. At 4 the
        // label is turned left; at 2 the left edge turns it right again, so it never sticks or
        // leaves the window.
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
    QTest::newRow("status bar shown") << 201 << 134;
}

void TestMotion::turnsAtBottomEdge()
{
    QFETCH(int, height);
    QFETCH(int, turn);
    // Starts one step short of the limit. Reaching it exactly doesn't turn the label; going past
    // it does. With 118 the steps are 118, 120 with the flag set, then 118 again.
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
    // 200 is far below the limit of 118, yet the flag stays clear because the last argument
    // switches that edge off.
    BounceState s{50, 200, false, false};
    s = MoveText(s, QSize(206, 185), QSize(80, 24), false);
    QCOMPARE(s.y, 202);
    QVERIFY(!s.moveUp);
}

void TestMotion::turnsBackAtTopAndLeft()
{
    // Both edges turn at 2, not 0, and the flags are already cleared in the step that arrives
    // there.
    BounceState s{4, 4, true, true};
    s = MoveText(s, QSize(206, 185), QSize(80, 24), true);
    QCOMPARE(s.x, 2);
    QCOMPARE(s.y, 2);
    QVERIFY(!s.moveLeft);
    QVERIFY(!s.moveUp);
}

QTEST_GUILESS_MAIN(TestMotion)
#include "tst_motion.moc"
