// SPDX-License-Identifier: MIT
// The settings window from the keyboard: every control shows that it has the focus, and the
// picture dialog leaves nothing behind that would take the next key.
#include "formsfixture.h"

#include "net/localaddresses.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCompleter>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyleFactory>
#include <QtTest>

class TestSettingsKeys : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init() { m_f = std::make_unique<FormsFixture>(); }
    void cleanup() { m_f.reset(); }

    void pictureDialogLeavesNothingOnScreen();
    void focusIsVisible_data();
    void focusIsVisible();

private:
    void showSettings()
    {
        TForm1 &f = *m_f->form1;
        m_f->passFirstPaint();
        f.show();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
    }
    std::unique_ptr<FormsFixture> m_f;
};

void TestSettingsKeys::initTestCase()
{
    // The style a Linux desktop gives a Qt program that brings none of its own.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

void TestSettingsKeys::pictureDialogLeavesNothingOnScreen()
{
    TForm1 &f = *m_f->form1;
    showSettings();
    const QString folder = m_f->dir.filePath(QStringLiteral("pictures"));
    QDir().mkpath(folder);
    for (const char *name : {"sunset.bmp", "sunrise.bmp", "summer.bmp"})
        QImage(5, 5, QImage::Format_RGB32).save(folder + QLatin1Char('/') + QLatin1String(name), "BMP");

    bool completionShown = false;
    whenDialogOpens<QFileDialog>([&](QFileDialog *d) {
        auto *name = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (d->directory().absolutePath() != folder) {
            d->setDirectory(folder);
            return false;
        }
        // Typed as a user types it: the completion list opens over the dialog on the way.
        if (name->text().isEmpty())
            QTest::keyClicks(name, QStringLiteral("sunr"));
        QAbstractItemView *list = name->completer() ? name->completer()->popup() : nullptr;
        if (!list || !list->isVisible())
            return false;
        completionShown = true;
        QTest::keyClicks(list, QStringLiteral("ise.bmp"));
        QTest::keyClick(list, Qt::Key_Return);
        if (d->isVisible())
            QTest::keyClick(name, Qt::Key_Return);
        return !d->isVisible();
    });
    QTest::mouseClick(f.Button3, Qt::LeftButton);
    QVERIFY(completionShown);
    QCOMPARE(f.Memo1->text(), folder + QStringLiteral("/sunrise.bmp"));

    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    for (QWidget *window : QApplication::topLevelWidgets())
        QVERIFY2(!window->isVisible() || window == &f, qPrintable(window->metaObject()->className()));
    // The next key reaches the settings window: Alt+C presses the Clock button.
    QTest::keyClick(f.windowHandle(), Qt::Key_C, Qt::AltModifier);
    QTRY_VERIFY(f.isHidden());
    QVERIFY(m_f->form3->isVisible());
}

void TestSettingsKeys::focusIsVisible_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("emptyList");
    for (const char *name : {"CheckBox1", "ComboBox1", "ListBox1", "Button1", "Button2", "CheckBox4", "Button3",
                             "CheckBox5", "BitBtn2", "BitBtn3", "BitBtn4"})
        QTest::newRow(name) << QString::fromLatin1(name) << false;
    // No address found: no current line to mark either.
    QTest::newRow("ListBox1 without addresses") << "ListBox1" << true;
}

void TestSettingsKeys::focusIsVisible()
{
    QFETCH(QString, control);
    QFETCH(bool, emptyList);
    TForm1 &f = *m_f->form1;
    // The address list fills itself when the window shows: compared before that, it would
    // differ by its lines.
    QSignalSpy addressesFound(f.findChild<LocalAddressLookup *>(), &LocalAddressLookup::finished);
    showSettings();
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

QTEST_MAIN(TestSettingsKeys)
#include "tst_settingskeys.moc"
