// SPDX-License-Identifier: MIT
// The settings window's controls and buttons driven as a user drives them: what each control
// stores and shows, a change the store refuses, the picture dialog, Enter, and the clock's place.
#include "formsfixture.h"
#include "tests/clock/tickstandin.h"

#include "settings/colorpanel.h"
#include "settings/settingsfile.h"
#include "settings/settingsreplace.h"
#include "settings/updown.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCompleter>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QStatusBar>
#include <QToolButton>
#include <QtTest>

class TestSettingsHandlers : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_f = std::make_unique<FormsFixture>(); }
    void cleanup() { m_f.reset(); }

    void checkBoxes_data();
    void checkBoxes();
    void statusBarSwitchChangesClockHeight();
    void listPickStoresButSelectionByCodeDoesNot();
    void typingInTheListFieldStores();
    void spinner_data();
    void spinner();
    void settingTheSpinnerRunsNoHandler();
    void heldKeyStepsAsAHeldArrow();
    void nonIntegerFontSizeBecomes18();
    void colourDialog();
    void cancelledPictureDialogSelectsFileEntryWithoutStoring();
    void confirmedPictureDialogStoresPath();
    void pictureDialogLeavesNothingOnScreen();
    void dialogsStandAboveTheClock_data();
    void dialogsStandAboveTheClock();
    void refusedChangeShowsTheStoredValueAgain_data();
    void refusedChangeShowsTheStoredValueAgain();
    void heldArrowOnARefusingStoreOpensOneBox();
    void heldKeyOnARefusingStoreLetsGo();
    void enterPressesTheFocusedButtonElseClock_data();
    void enterPressesTheFocusedButtonElseClock();
    void movedClockStoresItsPlace();

private:
    QString stored(const char *name) { return Dop1::ReadSetting(QLatin1String(name)); }
    // The store of an earlier run, loaded, and then made read-only: every change is refused.
    void loadThenRefuseEveryChange();
    std::unique_ptr<FormsFixture> m_f;
};

void TestSettingsHandlers::checkBoxes_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("setting");
    QTest::newRow("stay on top") << "CheckBox1" << "stayontop";
    QTest::newRow("text border") << "CheckBox4" << "textborder";
    QTest::newRow("status bar") << "CheckBox5" << "statusbar";
}

void TestSettingsHandlers::checkBoxes()
{
    QFETCH(QString, box);
    QFETCH(QString, setting);
    auto *check = m_f->form1->findChild<QCheckBox *>(box);
    QVERIFY(check);
    const bool before = check->isChecked();
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
    QCOMPARE(check->isChecked(), !before);
    QCOMPARE(Dop1::ReadSetting(setting), QString(before ? "0" : "1"));
    QTest::keyClick(check, Qt::Key_Space);
    QCOMPARE(Dop1::ReadSetting(setting), QString(before ? "1" : "0"));
}

void TestSettingsHandlers::statusBarSwitchChangesClockHeight()
{
    TForm3 &clock = *m_f->form3;
    const int height = clock.height();
    QTest::mouseClick(m_f->form1->CheckBox5, Qt::LeftButton, {}, QPoint(6, 8));
    QCOMPARE(clock.height(), height + 16);
    QVERIFY(!clock.StatusBar1->isHidden());
    QCOMPARE(clock.StatusBar1->geometry(), QRect(0, height, 200, 16));
    QTest::mouseClick(m_f->form1->CheckBox5, Qt::LeftButton, {}, QPoint(6, 8));
    QCOMPARE(clock.height(), height);
    QVERIFY(clock.StatusBar1->isHidden());
}

void TestSettingsHandlers::listPickStoresButSelectionByCodeDoesNot()
{
    TForm1 &f = *m_f->form1;
    f.ComboBox1->setCurrentIndex(3);
    QCOMPARE(stored("Pic"), QStringLiteral("0"));  // missing: nothing was stored
    QVERIFY(!m_f->form3->Image1->isHidden());

    f.ComboBox1->setFocus();
    QTest::keyClick(f.ComboBox1, Qt::Key_Down);
    QCOMPARE(f.ComboBox1->currentIndex(), 4);
    QCOMPARE(stored("Pic"), QStringLiteral("4"));
    // A pick hides all seven picture holders for good.
    for (QLabel *holder : m_f->form3->findChildren<QLabel *>(QRegularExpression(QStringLiteral("^Image\\d$"))))
        QVERIFY(holder->isHidden());
}

void TestSettingsHandlers::typingInTheListFieldStores()
{
    TForm1 &f = *m_f->form1;
    f.ComboBox1->setCurrentIndex(2);
    f.ComboBox1->lineEdit()->selectAll();
    QTest::keyClicks(f.ComboBox1->lineEdit(), QStringLiteral("x"));
    // Typing stores the index the list reports at that moment: still the entry picked before.
    QCOMPARE(stored("Pic"), QStringLiteral("2"));
    QVERIFY(m_f->form3->Image1->isHidden());
}

// The arrows, the keys and a screen reader step the spinner alike, between 8 and 30 without
// wrapping: each step is the spinner's click, which shows the size and stores it; at a limit
// nothing runs at all.
void TestSettingsHandlers::spinner_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("position");
    // The size shown and stored; empty: nothing ran, the field shows "18" and nothing is stored.
    QTest::addColumn<QString>("size");
    QTest::newRow("up arrow steps by one") << 8 << "up arrow" << 9 << "9";
    QTest::newRow("down arrow steps by one") << 30 << "down arrow" << 29 << "29";
    QTest::newRow("up arrow at the top runs nothing") << 30 << "up arrow" << 30 << "";
    QTest::newRow("down arrow at the bottom runs nothing") << 8 << "down arrow" << 8 << "";
    QTest::newRow("Up steps by one") << 8 << "Up" << 9 << "9";
    QTest::newRow("Down steps by one") << 30 << "Down" << 29 << "29";
    QTest::newRow("Up at the top runs nothing") << 30 << "Up" << 30 << "";
    QTest::newRow("Down at the bottom runs nothing") << 8 << "Down" << 8 << "";
    QTest::newRow("Page Up steps by five") << 8 << "PageUp" << 13 << "13";
    QTest::newRow("Page Down steps by five") << 30 << "PageDown" << 25 << "25";
    QTest::newRow("Page Up near the top stops at 30") << 27 << "PageUp" << 30 << "30";
    QTest::newRow("Page Down near the bottom stops at 8") << 10 << "PageDown" << 8 << "8";
    QTest::newRow("Page Up at the top runs nothing") << 30 << "PageUp" << 30 << "";
    QTest::newRow("Page Down at the bottom runs nothing") << 8 << "PageDown" << 8 << "";
    QTest::newRow("a screen reader's value is stepped to") << 8 << "reader 15" << 15 << "15";
    QTest::newRow("a screen reader's value over the top stops at 30") << 20 << "reader 99" << 30 << "30";
    QTest::newRow("a screen reader's value at the position runs nothing") << 12 << "reader 12" << 12 << "";
}

void TestSettingsHandlers::spinner()
{
    QFETCH(int, from);
    QFETCH(QString, input);
    QFETCH(int, position);
    QFETCH(QString, size);
    TForm1 &f = *m_f->form1;
    f.UpDown1->setPosition(from);
    QSignalSpy clicks(f.UpDown1, &UpDown::clicked);
    if (input == QLatin1String("up arrow")) {
        QTest::mouseClick(f.UpDown1->upButton(), Qt::LeftButton);
    } else if (input == QLatin1String("down arrow")) {
        QTest::mouseClick(f.UpDown1->downButton(), Qt::LeftButton);
    } else if (input.startsWith(QLatin1String("reader "))) {
        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(f.UpDown1);
        QVERIFY(reader && reader->valueInterface());
        reader->valueInterface()->setCurrentValue(input.mid(7).toInt());
    } else {
        const Qt::Key key = input == QLatin1String("Up")         ? Qt::Key_Up
                            : input == QLatin1String("Down")     ? Qt::Key_Down
                            : input == QLatin1String("PageUp")   ? Qt::Key_PageUp
                                                                 : Qt::Key_PageDown;
        f.UpDown1->setFocus();
        QTest::keyClick(f.UpDown1, key);
    }
    QCOMPARE(f.UpDown1->position(), position);
    QCOMPARE(clicks.count(), size.isEmpty() ? 0 : 1);
    QCOMPARE(f.Edit2->text(), size.isEmpty() ? QStringLiteral("18") : size);
    QCOMPARE(f.liveSettings().fontSizeText(), f.Edit2->text());
    QCOMPARE(stored("Fontsize"), size.isEmpty() ? QStringLiteral("0") : size);
    // The key let go, its arrow is up again: nothing steps on.
    QVERIFY(!f.UpDown1->upButton()->isDown());
    QVERIFY(!f.UpDown1->downButton()->isDown());
}

void TestSettingsHandlers::settingTheSpinnerRunsNoHandler()
{
    TForm1 &f = *m_f->form1;
    f.UpDown1->setPosition(99);
    QCOMPARE(f.UpDown1->position(), 30);
    f.UpDown1->setPosition(3);
    QCOMPARE(f.UpDown1->position(), 8);
    QCOMPARE(f.Edit2->text(), QStringLiteral("18"));
    QCOMPARE(stored("Fontsize"), QStringLiteral("0"));
}

namespace {

// What the keyboard sends while a key is held: more presses, each marked as a repeat.
void keyRepeats(QWidget *widget, Qt::Key key, int count)
{
    for (int i = 0; i < count; ++i) {
        QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(widget, &repeat);
    }
}

} // namespace

// A held key holds its arrow down: the arrow steps on at its own pace, each step stored, while the
// keyboard's own repeats step nothing; let go, it stops.
void TestSettingsHandlers::heldKeyStepsAsAHeldArrow()
{
    TForm1 &f = *m_f->form1;
    QSignalSpy shown(f.Edit2, &QLineEdit::textChanged);
    const auto sizesShown = [&shown] {
        QStringList sizes;
        for (const QList<QVariant> &change : std::as_const(shown))
            sizes << change.at(0).toString();
        shown.clear();
        return sizes;
    };
    m_f->showSettings();
    f.UpDown1->setFocus();
    QTRY_VERIFY(f.UpDown1->hasFocus());
    QTest::keyPress(f.UpDown1, Qt::Key_Up);
    QCOMPARE(f.Edit2->text(), QStringLiteral("9"));
    QVERIFY(f.UpDown1->upButton()->isDown());
    keyRepeats(f.UpDown1, Qt::Key_Up, 10);
    QCOMPARE(f.UpDown1->position(), 9);
    QTRY_VERIFY(f.UpDown1->position() >= 11);
    QTest::keyRelease(f.UpDown1, Qt::Key_Up);
    QVERIFY(!f.UpDown1->upButton()->isDown());
    const int reached = f.UpDown1->position();
    QStringList steps;
    for (int size = 9; size <= reached; ++size)
        steps << QString::number(size);
    QCOMPARE(sizesShown(), steps);
    QCOMPARE(stored("Fontsize"), QString::number(reached));

    // Held Page Down steps by five all the way, and stops at 8.
    f.UpDown1->setPosition(30);
    QTest::keyPress(f.UpDown1, Qt::Key_PageDown);
    QTRY_COMPARE(f.UpDown1->position(), 8);
    QTest::keyRelease(f.UpDown1, Qt::Key_PageDown);
    QVERIFY(!f.UpDown1->downButton()->isDown());
    QCOMPARE(sizesShown(), QStringList({"25", "20", "15", "10", "8"}));
    QCOMPARE(stored("Fontsize"), QStringLiteral("8"));

    // Held while the focus goes elsewhere, which then has the key's release: it lets go.
    QTest::keyPress(f.UpDown1, Qt::Key_Up);
    QCOMPARE(f.Edit2->text(), QStringLiteral("9"));
    f.Button2->setFocus();
    QTRY_VERIFY(f.Button2->hasFocus());
    QVERIFY(!f.UpDown1->upButton()->isDown());
    QCOMPARE(f.UpDown1->position(), 9);
}

void TestSettingsHandlers::nonIntegerFontSizeBecomes18()
{
    m_f->form1->Edit2->setText(QStringLiteral("12pt"));
    QCOMPARE(m_f->form1->Edit2->text(), QStringLiteral("18"));
    QCOMPARE(stored("Fontsize"), QStringLiteral("18"));
}

void TestSettingsHandlers::colourDialog()
{
    TForm1 &f = *m_f->form1;
    f.Panel2->setColor(0x123456);
    whenDialogOpens<QColorDialog>([](QColorDialog *d) { d->reject(); });
    QTest::mouseClick(f.Button1, Qt::LeftButton);
    // Cancelled: the panel's unchanged colour is stored all the same.
    QCOMPARE(stored("TColor"), QString::number(0x123456));

    QColor opened;
    whenDialogOpens<QColorDialog>([&opened](QColorDialog *d) {
        opened = d->currentColor();
        d->setCurrentColor(QColor(255, 0, 128));
        d->accept();
    });
    QTest::mouseClick(f.Button2, Qt::LeftButton);
    QCOMPARE(opened, QColor(Qt::black));  // black the first time, not the panel's colour
    QCOMPARE(f.Panel3->color(), quint32(8388863));
    QCOMPARE(stored("BColor"), QStringLiteral("8388863"));

    // The shared dialog opens with the colour last chosen in it.
    whenDialogOpens<QColorDialog>([&opened](QColorDialog *d) {
        opened = d->currentColor();
        d->reject();
    });
    QTest::mouseClick(f.Button1, Qt::LeftButton);
    QCOMPARE(opened, QColor(255, 0, 128));
    QCOMPARE(f.Panel2->color(), quint32(0x123456));
}

void TestSettingsHandlers::cancelledPictureDialogSelectsFileEntryWithoutStoring()
{
    TForm1 &f = *m_f->form1;
    const QString file = m_f->dir.filePath(QStringLiteral("bg.bmp"));
    QImage(5, 5, QImage::Format_RGB32).save(file, "BMP");
    f.Memo1->setText(file);
    QString title;
    whenDialogOpens<QFileDialog>([&title](QFileDialog *d) {
        title = d->windowTitle();
        d->reject();
    });
    QTest::mouseClick(f.Button3, Qt::LeftButton);
    QCOMPARE(title, QStringLiteral("Open Background-BMP"));
    QCOMPARE(f.Memo1->text(), file);
    QCOMPARE(f.ComboBox1->currentIndex(), 7);
    QCOMPARE(stored("Pic"), QStringLiteral("0"));
    QVERIFY(!m_f->form3->Image1->isHidden());

    // With no readable file the selection stays as it was.
    f.ComboBox1->setCurrentIndex(2);
    f.Memo1->setText(m_f->dir.filePath(QStringLiteral("gone.bmp")));
    whenDialogOpens<QFileDialog>([](QFileDialog *d) { d->reject(); });
    QTest::mouseClick(f.Button3, Qt::LeftButton);
    QCOMPARE(f.ComboBox1->currentIndex(), 2);
}

void TestSettingsHandlers::confirmedPictureDialogStoresPath()
{
    TForm1 &f = *m_f->form1;
    const QString file = m_f->dir.filePath(QStringLiteral("chosen.bmp"));
    QImage(5, 5, QImage::Format_RGB32).save(file, "BMP");
    whenDialogOpens<QFileDialog>([file](QFileDialog *d) {
        // Typed into the dialog's file name field, as a user would.
        auto *name = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        d->setDirectory(QFileInfo(file).path());
        name->setText(QFileInfo(file).fileName());
        QTest::keyClick(name, Qt::Key_Return);
        return !d->isVisible();
    });
    QTest::mouseClick(f.Button3, Qt::LeftButton);
    QCOMPARE(f.Memo1->text(), file);
    QCOMPARE(stored("Extern"), file);
    QCOMPARE(f.ComboBox1->currentIndex(), 7);
    // A confirmed file is the user's pick: it survives a restart.
    QCOMPARE(stored("Pic"), QStringLiteral("7"));
}

void TestSettingsHandlers::pictureDialogLeavesNothingOnScreen()
{
    TForm1 &f = *m_f->form1;
    m_f->showSettings();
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
        // Typed as a user types it, once the dialog lists the folder: the completion list opens over
        // the dialog on the way. (Typed before the folder is read, the name finds nothing to complete.)
        auto *files = d->findChild<QFileSystemModel *>();
        if (!files || files->rowCount(files->index(folder)) < 3)
            return false;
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

void TestSettingsHandlers::loadThenRefuseEveryChange()
{
    m_f->writeStore("[General]\nRESET=NO\nBColor=8388863\nExtern=\nPic=2\nFontsize=24\nstatusbar=0\nstayontop=1\n"
                    "TColor=8388608\ntextborder=1\n");
    m_f->form1->Timer1Timer();
    QCOMPARE(m_f->errors.count(), 0);
    m_f->makeStoreReadOnly();
}

// A change the store refuses is not shown as made, to be lost at the next start: every control
// shows the stored value again, and the error box says why.
void TestSettingsHandlers::dialogsStandAboveTheClock_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("Text: the colour dialog") << "Button1";
    QTest::newRow("Border: the colour dialog") << "Button2";
    QTest::newRow("...: the picture dialog") << "Button3";
}

// The clock stays on top and is raised by every tick: a dialog opened beside it is put in its
// layer, and the ticks leave the clock below it until it closes.
void TestSettingsHandlers::dialogsStandAboveTheClock()
{
    QFETCH(QString, button);
    TForm1 &f = *m_f->form1;
    m_f->showSettings();
    // Shown beside the settings, as its own menu leaves it.
    m_f->form3->show();
    QVERIFY(f.liveSettings().stayOnTop());
    RaiseCounter clock(m_f->form3.get());
    bool inTheClocksLayer = false;
    int raisesWhileOpen = -1;
    whenDialogOpens<QDialog>([&](QDialog *dialog) {
        inTheClocksLayer = dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        for (int i = 0; i < 3; ++i)
            f.Timer2Timer();
        raisesWhileOpen = clock.raises;
        dialog->reject();
    });
    QTest::mouseClick(f.findChild<QPushButton *>(button), Qt::LeftButton);
    QVERIFY(inTheClocksLayer);
    QCOMPARE(raisesWhileOpen, 0);
    // The handler restarts the tick's timer; only this tick is counted.
    f.Timer2->stop();
    const int before = clock.raises;
    f.Timer2Timer();
    QCOMPARE(clock.raises, before + 1);
}

void TestSettingsHandlers::refusedChangeShowsTheStoredValueAgain_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("message");
    QTest::newRow("text border switch") << "CheckBox4" << "Failed to set data for 'textborder'";
    QTest::newRow("status bar switch") << "CheckBox5" << "Failed to set data for 'statusbar'";
    QTest::newRow("background list") << "ComboBox1" << "Failed to set data for 'Pic'";
    QTest::newRow("font size arrow") << "UpDown1" << "Failed to set data for 'Fontsize'";
}

void TestSettingsHandlers::refusedChangeShowsTheStoredValueAgain()
{
    QFETCH(QString, control);
    QFETCH(QString, message);
    TForm1 &f = *m_f->form1;
    loadThenRefuseEveryChange();
    if (auto *box = f.findChild<QCheckBox *>(control)) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    } else if (control == QLatin1String("ComboBox1")) {
        f.ComboBox1->setFocus();
        QTest::keyClick(f.ComboBox1, Qt::Key_Down);
    } else {
        QTest::mouseClick(f.UpDown1->upButton(), Qt::LeftButton);
    }
    QCOMPARE(m_f->errors.count(), 1);
    QCOMPARE(m_f->errors.at(0).at(0).toString(), message);
    QVERIFY(f.CheckBox4->isChecked());
    QVERIFY(!f.CheckBox5->isChecked());
    QCOMPARE(m_f->form3->height(), 160);
    QVERIFY(m_f->form3->StatusBar1->isHidden());
    QCOMPARE(f.ComboBox1->currentIndex(), 2);
    QCOMPARE(f.Edit2->text(), QStringLiteral("24"));
    QCOMPARE(f.UpDown1->position(), 24);
}

namespace {

QList<QMessageBox *> openBoxes()
{
    QList<QMessageBox *> boxes;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(window); box && box->isVisible())
            boxes << box;
    }
    return boxes;
}

} // namespace

// The arrow held on a store that refuses every change: one error box, however long it is held
// and whatever else fails while the box is open, and the size shown is the stored one.
void TestSettingsHandlers::heldArrowOnARefusingStoreOpensOneBox()
{
    TForm1 &f = *m_f->form1;
    loadThenRefuseEveryChange();
    m_f->passFirstPaint();
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    ErrorBox::instance().setInteractive(true);
    const auto closeBoxes = qScopeGuard([] {
        ErrorBox::instance().setInteractive(false);
        for (QMessageBox *box : openBoxes())
            box->close();
    });

    QToolButton *up = f.UpDown1->upButton();
    QTest::mousePress(up, Qt::LeftButton);
    QTRY_COMPARE(openBoxes().size(), 1);
    // The box takes the release away from the arrow: had it not let go, it would step on behind
    // the box, a refused change and a box each time.
    QVERIFY(!up->isDown());
    QTest::mouseRelease(up, Qt::LeftButton);
    QCOMPARE(f.Edit2->text(), QStringLiteral("24"));
    QCOMPARE(f.UpDown1->position(), 24);
    QCOMPARE(stored("Fontsize"), QStringLiteral("24"));

    // The clock moved while the box is open, twice: its failure is added to the box, once.
    emit m_f->form3->placeChanged(QPoint(50, 60));
    emit m_f->form3->placeChanged(QPoint(70, 80));
    QCOMPARE(openBoxes().size(), 1);
    QCOMPARE(openBoxes().at(0)->text(),
             QStringLiteral("Failed to set data for 'Fontsize'\n\nFailed to set data for 'Position'"));

    // Once it is closed, the next refused change has a box of its own.
    QTest::mouseClick(openBoxes().at(0)->button(QMessageBox::Ok), Qt::LeftButton);
    QTRY_COMPARE(openBoxes().size(), 0);
    QTest::mouseClick(f.UpDown1->downButton(), Qt::LeftButton);
    QTRY_COMPARE(openBoxes().size(), 1);
    QCOMPARE(openBoxes().at(0)->text(), QStringLiteral("Failed to set data for 'Fontsize'"));
    QCOMPARE(f.Edit2->text(), QStringLiteral("24"));
}

// A held key on a store that refuses every change: its first step is refused, the key lets go
// of its arrow at once, and neither the arrow's repeat nor the keyboard's retries the change; a
// new press does.
void TestSettingsHandlers::heldKeyOnARefusingStoreLetsGo()
{
    TForm1 &f = *m_f->form1;
    loadThenRefuseEveryChange();
    f.UpDown1->setFocus();
    QTest::keyPress(f.UpDown1, Qt::Key_Up);
    QCOMPARE(m_f->errors.count(), 1);
    QCOMPARE(m_f->errors.at(0).at(0).toString(), QStringLiteral("Failed to set data for 'Fontsize'"));
    QVERIFY(!f.UpDown1->upButton()->isDown());
    keyRepeats(f.UpDown1, Qt::Key_Up, 10);
    QVERIFY(!f.UpDown1->upButton()->isDown());
    QCOMPARE(m_f->errors.count(), 1);
    QTest::keyRelease(f.UpDown1, Qt::Key_Up);
    QCOMPARE(f.Edit2->text(), QStringLiteral("24"));
    QCOMPARE(f.UpDown1->position(), 24);

    QTest::keyClick(f.UpDown1, Qt::Key_PageDown);
    QCOMPARE(m_f->errors.count(), 2);
    QVERIFY(!f.UpDown1->downButton()->isDown());
    QCOMPARE(f.Edit2->text(), QStringLiteral("24"));
    QCOMPARE(stored("Fontsize"), QStringLiteral("24"));
}

void TestSettingsHandlers::enterPressesTheFocusedButtonElseClock_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("pressed");
    QTest::newRow("on a check box: Clock") << "CheckBox1" << "Clock";
    QTest::newRow("on the list of addresses: Clock") << "ListBox1" << "Clock";
    QTest::newRow("on Clock") << "BitBtn2" << "Clock";
    QTest::newRow("on Exit") << "BitBtn3" << "Exit";
    QTest::newRow("on Info") << "BitBtn4" << "Info";
}

void TestSettingsHandlers::enterPressesTheFocusedButtonElseClock()
{
    QFETCH(QString, focus);
    QFETCH(QString, pressed);
    TForm1 &f = *m_f->form1;
    m_f->passFirstPaint();
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QWidget *control = f.findChild<QWidget *>(focus);
    control->setFocus();
    QTRY_VERIFY(control->hasFocus());
    QSignalSpy terminate(&f, &TForm1::terminateRequested);
    bool aboutOpened = false;
    whenDialogOpens<QDialog>([&aboutOpened](QDialog *d) {
        aboutOpened = true;
        d->reject();
    });
    QTest::keyClick(f.windowHandle(), Qt::Key_Return);
    QCOMPARE(m_f->form3->isVisible(), pressed == QLatin1String("Clock"));
    QCOMPARE(f.isHidden(), pressed != QLatin1String("Info"));
    QCOMPARE(terminate.count(), pressed == QLatin1String("Exit") ? 1 : 0);
    QCOMPARE(aboutOpened, pressed == QLatin1String("Info"));
}

void TestSettingsHandlers::movedClockStoresItsPlace()
{
    // The window tells of a place the user let go of; the store has it at once.
    emit m_f->form3->placeChanged(QPoint(-30, 612));
    QCOMPARE(Dop1::ReadSetting(QStringLiteral("Position")), QStringLiteral("-30,612"));
    // The nine values keep their names: the place is one more, not a change of theirs.
    QSettings store(m_f->storePath(), QSettings::IniFormat);
    QCOMPARE(store.childKeys(), QStringList({"Position"}));

    m_f->blockStore();
    emit m_f->form3->placeChanged(QPoint(5, 5));
    QCOMPARE(m_f->errors.count(), 1);
    QCOMPARE(m_f->errors.at(0).at(0).toString(), QStringLiteral("Failed to set data for 'Position'"));
}

QTEST_MAIN(TestSettingsHandlers)
#include "tst_settingshandlers.moc"
