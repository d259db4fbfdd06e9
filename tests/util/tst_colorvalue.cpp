// SPDX-License-Identifier: MIT
// Colour values: the stored form is 0x00BBGGRR, read both ways.
#include "util/colorvalue.h"

#include <QColor>
#include <QtTest>

class TestColorValue : public QObject
{
    Q_OBJECT
private slots:
    void colorValuesAreBgr();
};

void TestColorValue::colorValuesAreBgr()
{
    QCOMPARE(ColorFromValue(8388863), QColor(255, 0, 128));
    QCOMPARE(ColorFromValue(8388608), QColor(0, 0, 128));
    QCOMPARE(ValueFromColor(QColor(255, 0, 128)), quint32(8388863));
}

QTEST_MAIN(TestColorValue)
#include "tst_colorvalue.moc"
