// SPDX-License-Identifier: MIT
// The settings window driven as a user drives it: what each control stores and shows.
#include "formsfixture.h"

#include "settings/colorpanel.h"
#include "util/settingsstore.h"
#include "settings/updown.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPixmapCache>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QToolButton>
#include <QtTest>

class TestSettingsWindow : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_f = std::make_unique<FormsFixture>(); }
    void cleanup() { m_f.reset(); }

    void windowLayout();
    void captionsFitAtTheirDesignedPlaces();
    void valuesAtCreation();
    void checkBoxes_data();
    void checkBoxes();
    void statusBarSwitchChangesClockHeight();
    void listPickStoresButSelectionByCodeDoesNot();
    void typingInTheListFieldStores();
    void spinner();
    void nonIntegerFontSizeBecomes18();
    void colourDialog();
    void cancelledPictureDialogSelectsFileEntryWithoutStoring();
    void confirmedPictureDialogStoresPath();
    void refusedChangeShowsTheStoredValueAgain_data();
    void refusedChangeShowsTheStoredValueAgain();
    void heldArrowOnARefusingStoreOpensOneBox();
    void enterPressesTheFocusedButtonElseClock_data();
    void enterPressesTheFocusedButtonElseClock();
    void firstPaintHandsOverToClock();
    void minimisingHidesTheClockToo_data();
    void minimisingHidesTheClockToo();
    void windowPutAwayLetsGoOfCachedPictures_data();
    void windowPutAwayLetsGoOfCachedPictures();
    void settingsEntryRestoresAMinimisedWindow();
    void tabOrder();

private:
    QString stored(const char *name) { return Dop1::ReadSetting(QLatin1String(name)); }
    // The store of an earlier run, loaded, and then made read-only: every change is refused.
    void loadThenRefuseEveryChange();
    std::unique_ptr<FormsFixture> m_f;
};

void TestSettingsWindow::windowLayout()
{
    TForm1 &f = *m_f->form1;
    QCOMPARE(f.windowTitle(), QStringLiteral("Varnholt Tickora-Clock"));
    QCOMPARE(f.size(), QSize(412, 305));
    QCOMPARE(f.minimumSize(), f.maximumSize());
    QCOMPARE(f.CheckBox1->text(), QStringLiteral("Always stay on top"));
    QCOMPARE(f.CheckBox4->text(), QStringLiteral("Textborder on"));
    QCOMPARE(f.CheckBox5->text(), QStringLiteral("Show Statusbar"));
    QCOMPARE(f.BitBtn2->text(), QStringLiteral("&Clock"));
    QCOMPARE(f.BitBtn3->text(), QStringLiteral("E&xit"));
    QCOMPARE(f.BitBtn4->text(), QStringLiteral("&Info"));
    // Each of the three carries its glyph, as the button shows it and at twice the pixels.
    for (QPushButton *button : {f.BitBtn2, f.BitBtn3, f.BitBtn4})
        QCOMPARE(button->icon().availableSizes(), QList<QSize>({QSize(16, 16), QSize(32, 32)}));
    QCOMPARE(f.Label1->text(), QStringLiteral("Your IP-Adresses :"));
    QCOMPARE(f.BitBtn2->geometry(), QRect(320, 8, 89, 25));
    QCOMPARE(f.ComboBox1->geometry(), QRect(88, 64, 113, 21));
    QCOMPARE(f.ListBox1->geometry(), QRect(24, 232, 129, 33));
    QCOMPARE(f.StatusBar1->geometry(), QRect(0, 287, 412, 18));
    QStringList entries;
    for (int i = 0; i < f.ComboBox1->count(); ++i)
        entries << f.ComboBox1->itemText(i);
    QCOMPARE(entries, QStringList({"Presk", "Dorell", "Haskin", "Lumira", "Nestra", "Torvik", "Ulvo", "BMP-File"}));
    QStringList menu;
    for (QAction *a : f.PopupMenu1->actions())
        menu << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(menu, QStringList({"Uhrzeit an&zeigen", "Ein&stellungen", "-", "B&eenden"}));
    // Every visible control lies inside the window.
    for (QWidget *w : f.findChildren<QWidget *>()) {
        if (w->isVisibleTo(&f) && w->parentWidget() == &f)
            QVERIFY2(QRect(0, 0, 412, 305).contains(w->geometry()), qPrintable(w->objectName()));
    }
}

// The design face is mapped to one of near widths: every caption fits before its control at the
// place the layout gave it, less the few pixels a caption may move left to stay clear of it.
void TestSettingsWindow::captionsFitAtTheirDesignedPlaces()
{
    TForm1 &f = *m_f->form1;
    QCOMPARE(QFontInfo(f.font()).family(), QStringLiteral("Liberation Sans"));
    const struct { QLabel *label; QPoint designed; QWidget *control; } captions[] = {
        {f.Label3, {16, 67}, f.ComboBox1},
        {f.Label2, {32, 90}, f.Memo1},
        {f.Label4, {40, 115}, f.Edit2},
    };
    for (const auto &caption : captions) {
        QCOMPARE(caption.label->y(), caption.designed.y());
        QVERIFY2(caption.label->x() >= caption.designed.x() - 4 && caption.label->x() <= caption.designed.x(),
                 qPrintable(caption.label->objectName()));
        QVERIFY2(caption.label->geometry().right() < caption.control->x(), qPrintable(caption.label->objectName()));
    }
    QVERIFY(f.Label1->geometry().right() < f.Panel1->width());
}

void TestSettingsWindow::valuesAtCreation()
{
    TForm1 &f = *m_f->form1;
    QCOMPARE(f.Edit2->text(), QStringLiteral("18"));
    QCOMPARE(f.UpDown1->position(), 8);
    QCOMPARE(f.Edit1->text(), QStringLiteral("0"));
    QVERIFY(f.CheckBox1->isChecked());
    QVERIFY(f.CheckBox4->isChecked());
    QVERIFY(!f.CheckBox5->isChecked());
    QVERIFY(f.CheckBox2->isChecked());
    QVERIFY(!f.CheckBox3->isChecked());
    QCOMPARE(f.ComboBox1->currentIndex(), -1);
    QCOMPARE(f.ComboBox1->currentText(), QStringLiteral("Presk"));
    QCOMPARE(f.Memo1->text(), QString());
    QCOMPARE(f.Panel2->color(), quint32(0x000000));
    QCOMPARE(f.Panel3->color(), quint32(0xFFFFFF));
    QVERIFY(!f.StatusBar1->isHidden());
    QVERIFY(!f.Memo1->isEnabled());
    QVERIFY(!f.Edit2->isEnabled());
    QVERIFY(f.Edit1->isHidden());
}

void TestSettingsWindow::checkBoxes_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("setting");
    QTest::newRow("stay on top") << "CheckBox1" << "stayontop";
    QTest::newRow("text border") << "CheckBox4" << "textborder";
    QTest::newRow("status bar") << "CheckBox5" << "statusbar";
}

void TestSettingsWindow::checkBoxes()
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

void TestSettingsWindow::statusBarSwitchChangesClockHeight()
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

void TestSettingsWindow::listPickStoresButSelectionByCodeDoesNot()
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

void TestSettingsWindow::typingInTheListFieldStores()
{
    TForm1 &f = *m_f->form1;
    f.ComboBox1->setCurrentIndex(2);
    f.ComboBox1->lineEdit()->selectAll();
    QTest::keyClicks(f.ComboBox1->lineEdit(), QStringLiteral("x"));
    // Typing stores the index the list reports at that moment: still the entry picked before.
    QCOMPARE(stored("Pic"), QStringLiteral("2"));
    QVERIFY(m_f->form3->Image1->isHidden());
}

void TestSettingsWindow::spinner()
{
    TForm1 &f = *m_f->form1;
    QCOMPARE(f.UpDown1->position(), 8);
    QTest::mouseClick(f.UpDown1->downButton(), Qt::LeftButton);
    QCOMPARE(f.UpDown1->position(), 8);
    QCOMPARE(f.Edit2->text(), QStringLiteral("18"));
    QCOMPARE(stored("Fontsize"), QStringLiteral("0"));

    QTest::mouseClick(f.UpDown1->upButton(), Qt::LeftButton);
    QCOMPARE(f.Edit2->text(), QStringLiteral("9"));
    QCOMPARE(stored("Fontsize"), QStringLiteral("9"));

    f.UpDown1->setPosition(99);
    QCOMPARE(f.UpDown1->position(), 30);
    QCOMPARE(f.Edit2->text(), QStringLiteral("9"));  // setting the position runs no handler
    QTest::mouseClick(f.UpDown1->upButton(), Qt::LeftButton);
    QCOMPARE(f.Edit2->text(), QStringLiteral("9"));
    QTest::mouseClick(f.UpDown1->downButton(), Qt::LeftButton);
    QCOMPARE(f.Edit2->text(), QStringLiteral("29"));
    QCOMPARE(stored("Fontsize"), QStringLiteral("29"));
}

void TestSettingsWindow::nonIntegerFontSizeBecomes18()
{
    m_f->form1->Edit2->setText(QStringLiteral("12pt"));
    QCOMPARE(m_f->form1->Edit2->text(), QStringLiteral("18"));
    QCOMPARE(stored("Fontsize"), QStringLiteral("18"));
}

void TestSettingsWindow::colourDialog()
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

void TestSettingsWindow::cancelledPictureDialogSelectsFileEntryWithoutStoring()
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

void TestSettingsWindow::confirmedPictureDialogStoresPath()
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

void TestSettingsWindow::loadThenRefuseEveryChange()
{
    m_f->writeStore("[General]\nRESET=NO\nBColor=8388863\nExtern=\nPic=2\nFontsize=24\nstatusbar=0\nstayontop=1\n"
                    "TColor=8388608\ntextborder=1\n");
    m_f->form1->Timer1Timer();
    QCOMPARE(m_f->errors.count(), 0);
    m_f->makeStoreReadOnly();
}

// A change the store refuses is not shown as made, to be lost at the next start: every control
// shows the stored value again, and the error box says why.
void TestSettingsWindow::refusedChangeShowsTheStoredValueAgain_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("message");
    QTest::newRow("text border switch") << "CheckBox4" << "Failed to set data for 'textborder'";
    QTest::newRow("status bar switch") << "CheckBox5" << "Failed to set data for 'statusbar'";
    QTest::newRow("background list") << "ComboBox1" << "Failed to set data for 'Pic'";
    QTest::newRow("font size arrow") << "UpDown1" << "Failed to set data for 'Fontsize'";
}

void TestSettingsWindow::refusedChangeShowsTheStoredValueAgain()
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
void TestSettingsWindow::heldArrowOnARefusingStoreOpensOneBox()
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

void TestSettingsWindow::enterPressesTheFocusedButtonElseClock_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("pressed");
    QTest::newRow("on a check box: Clock") << "CheckBox1" << "Clock";
    QTest::newRow("on the list of addresses: Clock") << "ListBox1" << "Clock";
    QTest::newRow("on Clock") << "BitBtn2" << "Clock";
    QTest::newRow("on Exit") << "BitBtn3" << "Exit";
    QTest::newRow("on Info") << "BitBtn4" << "Info";
}

void TestSettingsWindow::enterPressesTheFocusedButtonElseClock()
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

void TestSettingsWindow::firstPaintHandsOverToClock()
{
    TForm1 &f = *m_f->form1;
    QVERIFY(m_f->form3->isHidden());
    f.show();
    QTRY_VERIFY(f.CheckBox3->isChecked());
    QTRY_VERIFY(f.isHidden());
    QVERIFY(m_f->form3->isVisible());
    // Later paints do nothing.
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.repaint();
    // A hand-over would be queued by the paint, before this.
    bool queuedAfterThePaint = false;
    QTimer::singleShot(0, &f, [&queuedAfterThePaint] { queuedAfterThePaint = true; });
    QTRY_VERIFY(queuedAfterThePaint);
    QVERIFY(f.isVisible());
}

void TestSettingsWindow::minimisingHidesTheClockToo_data()
{
    QTest::addColumn<bool>("clockShown");
    QTest::newRow("clock shown comes back on restoring") << true;
    QTest::newRow("clock the user closed stays closed") << false;
}

// The style keeps pictures of the controls it has drawn, in the program-wide cache: a window put
// away for the day leaves none of them behind.
void TestSettingsWindow::windowPutAwayLetsGoOfCachedPictures_data()
{
    QTest::addColumn<bool>("clock");
    QTest::newRow("settings window hidden") << false;
    QTest::newRow("clock closed to the tray") << true;
}

void TestSettingsWindow::windowPutAwayLetsGoOfCachedPictures()
{
    QFETCH(bool, clock);
    m_f->passFirstPaint();
    QWidget &window = clock ? static_cast<QWidget &>(*m_f->form3) : *m_f->form1;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString key = QStringLiteral("tickora-test-picture");
    QPixmap cached(16, 16);
    cached.fill(Qt::red);
    QVERIFY(QPixmapCache::insert(key, cached));
    if (clock)
        window.close();
    else
        window.hide();
    QVERIFY(window.isHidden());
    QPixmap found;
    QVERIFY(!QPixmapCache::find(key, &found));
}

void TestSettingsWindow::minimisingHidesTheClockToo()
{
    QFETCH(bool, clockShown);
    TForm1 &f = *m_f->form1;
    m_f->passFirstPaint();
    f.show();
    m_f->form3->show();
    if (!clockShown)
        m_f->form3->close();
    f.setWindowState(Qt::WindowMinimized);
    QTRY_VERIFY(m_f->form3->isHidden());
    f.setWindowState(Qt::WindowNoState);
    if (clockShown) {
        QTRY_VERIFY(m_f->form3->isVisible());
    } else {
        QTRY_VERIFY(!f.isMinimized());
        QCoreApplication::processEvents();
        QVERIFY(m_f->form3->isHidden());
    }
}

void TestSettingsWindow::settingsEntryRestoresAMinimisedWindow()
{
    TForm1 &f = *m_f->form1;
    m_f->passFirstPaint();
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.setWindowState(Qt::WindowMinimized);
    QTRY_VERIFY(f.isMinimized());
    f.Einstellungen1->trigger();
    QTRY_VERIFY(!f.isMinimized());
    QVERIFY(f.isVisible());
}

void TestSettingsWindow::tabOrder()
{
    TForm1 &f = *m_f->form1;
    QStringList order;
    QWidget *w = f.CheckBox1;
    for (int i = 0; i < 11; ++i) {
        order << w->objectName();
        w = w->nextInFocusChain();
        while (w->focusPolicy() == Qt::NoFocus || !w->isEnabled() || !w->isVisibleTo(&f)
               || w->objectName().isEmpty())
            w = w->nextInFocusChain();
    }
    QCOMPARE(order, QStringList({"CheckBox1", "ComboBox1", "ListBox1", "Button1", "Button2", "CheckBox4",
                                 "Button3", "CheckBox5", "BitBtn2", "BitBtn3", "BitBtn4"}));
}

QTEST_MAIN(TestSettingsWindow)
#include "tst_settingswindow.moc"
