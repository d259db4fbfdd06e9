// SPDX-License-Identifier: MIT
// Where a menu asked for at a tray host's point opens: there, or on the nearest screen.
#include "desktop/tray/menuplace.h"

#include <QTest>

Q_DECLARE_METATYPE(QList<QRect>)

class TestMenuPlace : public QObject
{
    Q_OBJECT
private slots:
    void onScreens_data();
    void onScreens();
};

void TestMenuPlace::onScreens_data()
{
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QPoint>("asked");
    QTest::addColumn<QPoint>("opened");

    const QList<QRect> one{QRect(0, 0, 1024, 768)};
    // A tall screen on the left, a short one beside it, level with its top: below the short one
    // lies a corner no screen covers.
    const QList<QRect> two{QRect(0, 0, 1024, 1280), QRect(1024, 0, 1920, 1080)};

    QTest::newRow("on the screen") << one << QPoint(300, 200) << QPoint(300, 200);
    QTest::newRow("the screen's last pixel") << one << QPoint(1023, 767) << QPoint(1023, 767);
    QTest::newRow("past the right and bottom edges") << one << QPoint(5000, 5000) << QPoint(1023, 767);
    QTest::newRow("left of and above the screen") << one << QPoint(-400, -300) << QPoint(0, 0);
    QTest::newRow("above the screen only") << one << QPoint(500, -20) << QPoint(500, 0);
    QTest::newRow("on the second screen") << two << QPoint(2500, 1000) << QPoint(2500, 1000);
    QTest::newRow("in the corner below the short screen, near it")
        << two << QPoint(2600, 1100) << QPoint(2600, 1079);
    QTest::newRow("in the corner below the short screen, near the tall one")
        << two << QPoint(1040, 1250) << QPoint(1023, 1250);
    QTest::newRow("no screens known") << QList<QRect>() << QPoint(-5, 7) << QPoint(-5, 7);
}

void TestMenuPlace::onScreens()
{
    QFETCH(QList<QRect>, screens);
    QFETCH(QPoint, asked);
    QFETCH(QPoint, opened);
    QCOMPARE(MenuPlace::onScreens(asked, screens), opened);
}

QTEST_APPLESS_MAIN(TestMenuPlace)
#include "tst_menuplace.moc"
