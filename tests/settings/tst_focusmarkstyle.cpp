// SPDX-License-Identifier: MIT
// The focus marks: every control of the settings window shows that it has the focus, once the
// keyboard has moved it there.
#include "formsfixture.h"

#include "net/localaddresses.h"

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
    for (const char *name : {"CheckBox1", "ComboBox1", "ListBox1", "Button1", "Button2", "CheckBox4", "Button3",
                             "CheckBox5", "BitBtn2", "BitBtn3", "BitBtn4"})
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

QTEST_MAIN(TestFocusMarkStyle)
#include "tst_focusmarkstyle.moc"
