// SPDX-License-Identifier: MIT
// The focus marks: every control of the settings window shows that it has the focus, once the
// keyboard has moved it there; the spinner by a frame round its arrows.
#include "formsfixture.h"

#include "net/localaddresses.h"
#include "settings/updown.h"

#include <QListWidget>
#include <QPushButton>
#include <QStyleFactory>
#include <QtTest>

class TestFocusMarkStyle : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init() { m_f = std::make_unique<FormsFixture>(); }
    void cleanup() { m_f.reset(); }

    void focusIsVisible_data();
    void focusIsVisible();
    void spinnerIsFramed();

private:
    std::unique_ptr<FormsFixture> m_f;
};

void TestFocusMarkStyle::initTestCase()
{
    // The style a Linux desktop gives a Qt program that brings none of its own.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

void TestFocusMarkStyle::focusIsVisible_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("emptyList");
    for (const char *name : {"CheckBox1", "CheckBox4", "CheckBox5", "ComboBox1", "Button3", "UpDown1", "Button2",
                             "Button1", "ListBox1", "BitBtn2", "BitBtn3", "BitBtn4"})
        QTest::newRow(name) << QString::fromLatin1(name) << false;
    // No address found: no current line to mark either.
    QTest::newRow("ListBox1 without addresses") << "ListBox1" << true;
}

void TestFocusMarkStyle::focusIsVisible()
{
    QFETCH(QString, control);
    QFETCH(bool, emptyList);
    TForm1 &f = *m_f->form1;
    // The address list fills itself when the window shows: compared before that, it would
    // differ by its lines.
    QSignalSpy addressesFound(f.findChild<LocalAddressLookup *>(), &LocalAddressLookup::finished);
    m_f->showSettings();
    QTRY_VERIFY(!addressesFound.isEmpty());
    if (emptyList)
        f.ListBox1->clear();
    QWidget *widget = f.findChild<QWidget *>(control);
    QVERIFY(widget);
    // Reached with the Tab key from the control before it, as a keyboard user reaches it (styles
    // mark the focus only once the keyboard has moved it).
    QWidget *before = widget->previousInFocusChain();
    while (before->focusPolicy() == Qt::NoFocus || !before->isVisibleTo(&f) || !before->isEnabled())
        before = before->previousInFocusChain();
    before->setFocus();
    QTRY_VERIFY(before->hasFocus());
    const QImage without = widget->grab().toImage();
    QTest::keyClick(f.windowHandle(), Qt::Key_Tab);
    QTRY_VERIFY(widget->hasFocus());
    const QImage with = widget->grab().toImage();
    QVERIFY2(with != without, "the control looks the same with and without the focus");
}

// The spinner's frame lies on its outline, two pixels wide, in the highlight colour, over both
// arrows; without the focus none of it is there.
void TestFocusMarkStyle::spinnerIsFramed()
{
    TForm1 &f = *m_f->form1;
    m_f->showSettings();
    f.Button3->setFocus();
    QTRY_VERIFY(f.Button3->hasFocus());
    const QImage without = f.UpDown1->grab().toImage();
    QTest::keyClick(f.windowHandle(), Qt::Key_Tab);
    QTRY_VERIFY(f.UpDown1->hasFocus());
    const QImage with = f.UpDown1->grab().toImage();
    QCOMPARE(with.size(), QSize(17, 21));
    const QColor highlight = f.palette().color(QPalette::Active, QPalette::Highlight);
    // Each edge's middle, outer and inner line: the top and the two sides' upper ends lie on the
    // up arrow, the bottom and their lower ends on the down arrow.
    const QPoint frame[] = {{8, 0}, {8, 1}, {8, 20}, {8, 19}, {0, 5}, {1, 5}, {16, 5}, {15, 5},
                            {0, 15}, {1, 15}, {16, 15}, {15, 15}};
    for (const QPoint &at : frame) {
        QCOMPARE(with.pixelColor(at), highlight);
        QVERIFY2(without.pixelColor(at) != highlight, qPrintable(QStringLiteral("%1,%2").arg(at.x()).arg(at.y())));
    }
    // Within the frame the arrows are as they were.
    for (const QPoint &at : {QPoint(8, 5), QPoint(8, 15), QPoint(4, 10)})
        QCOMPARE(with.pixelColor(at), without.pixelColor(at));

    // Gone with the focus.
    QTest::keyClick(f.windowHandle(), Qt::Key_Tab);
    QTRY_VERIFY(f.Button2->hasFocus());
    QCOMPARE(f.UpDown1->grab().toImage(), without);
}

QTEST_MAIN(TestFocusMarkStyle)
#include "tst_focusmarkstyle.moc"
