// SPDX-License-Identifier: MIT
// The settings window as it is made: its controls, their places, captions, first values, the
// names a screen reader hears and the tab order.
#include "formsfixture.h"

#include "settings/colorpanel.h"
#include "settings/updown.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QtTest>

namespace {

// What a screen reader announces a control by: its name or, where the platform takes the name
// from the value (an editable list on Linux), the caption it is labelled by.
QString heardName(QWidget *widget)
{
    // Qt gives no interface for a widget it can't describe. The empty result then fails the
    // caller's check instead of being dereferenced.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    if (!iface)
        return QString();
    // Each entry pairs a related object with the kind of relation. Asking for Label returns the
    // objects that label this widget.
    const auto labels = iface->relations(QAccessible::Label);
    // A combo box without a label falls through to its own name, as does every other role.
    if (iface->role() == QAccessible::ComboBox && !labels.isEmpty()) {
        // The trailing colon goes first, then the blank that stood before it: "Background :"
        // becomes "Background " and, after the second trim, "Background". Without that last trim
        // the comparison with the plain name would fail.
        QString caption = labels.constFirst().first->text(QAccessible::Name).trimmed();
        if (caption.endsWith(QLatin1Char(':')))
            caption.chop(1);
        return caption.trimmed();
    }
    return iface->text(QAccessible::Name);
}

} // namespace

class TestUnit1 : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and each data row, so a window shown or changed
    // by one never reaches the next.
    void init() { m_f = std::make_unique<FormsFixture>(); }
    void cleanup() { m_f.reset(); }

    void windowLayout();
    void captionsFitAtTheirDesignedPlaces();
    void valuesAtCreation();
    void tabOrder();
    void controlsAreNamedByTheirCaptions_data();
    void controlsAreNamedByTheirCaptions();
    void everyShownControlHasAName();
    void spinnerIsASpinButtonToScreenReaders();

private:
    std::unique_ptr<FormsFixture> m_f;
};

void TestUnit1::windowLayout()
{
    TForm1 &f = *m_f->form1;
    QCOMPARE(f.windowTitle(), QStringLiteral("Varnholt Tickora-Clock"));
    QCOMPARE(f.size(), QSize(412, 305));
    // Equal minimum and maximum sizes mean the user can't resize the window, which is what lets
    // the fixed rectangles below hold.
    QCOMPARE(f.minimumSize(), f.maximumSize());
    QCOMPARE(f.CheckBox1->text(), QStringLiteral("Always stay on top"));
    QCOMPARE(f.CheckBox4->text(), QStringLiteral("Textborder on"));
    QCOMPARE(f.CheckBox5->text(), QStringLiteral("Show Statusbar"));
    // text() keeps the ampersand that marks the shortcut letter. The heard name drops it, as the
    // "Clock" row further down expects.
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
    // The bar spans the full width and ends on the window's lower edge: 287 + 18 = 305.
    QCOMPARE(f.StatusBar1->geometry(), QRect(0, 287, 412, 18));
    QStringList entries;
    for (int i = 0; i < f.ComboBox1->count(); ++i)
        entries << f.ComboBox1->itemText(i);
    QCOMPARE(entries, QStringList({"Presk", "Dorell", "Haskin", "Lumira", "Nestra", "Torvik", "Ulvo", "BMP-File"}));
    QStringList menu;
    // A separator has no caption worth comparing, so it's written as "-". That way its place
    // between the entries is checked too.
    for (QAction *a : f.PopupMenu1->actions())
        menu << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(menu, QStringList({"Uhrzeit an&zeigen", "Ein&stellungen", "-", "B&eenden"}));
    // Every visible control lies inside the window.
    for (QWidget *w : f.findChildren<QWidget *>()) {
        // isVisibleTo() tells what would be seen once the window is shown. This test doesn't show
        // it, so isVisible() would be false and the check would be skipped. Only direct children
        // count, because geometry() is relative to the parent.
        if (w->isVisibleTo(&f) && w->parentWidget() == &f)
            QVERIFY2(QRect(0, 0, 412, 305).contains(w->geometry()), qPrintable(w->objectName()));
    }
}

// The design face is mapped to one of near widths: every caption fits before its control at the
// place the layout gave it, less the few pixels a caption may move left to stay clear of it.
void TestUnit1::captionsFitAtTheirDesignedPlaces()
{
    TForm1 &f = *m_f->form1;
    // QFontInfo reports the face really in use, not the one requested. The widths measured below
    // depend on it, so a different face stops the test here with a clear reason.
    QCOMPARE(QFontInfo(f.font()).family(), QStringLiteral("Liberation Sans"));
    const struct { QLabel *label; QPoint designed; QWidget *control; } captions[] = {
        {f.Label3, {16, 67}, f.ComboBox1},
        {f.Label2, {32, 90}, f.Memo1},
        {f.Label4, {40, 115}, f.Edit2},
    };
    for (const auto &caption : captions) {
        QCOMPARE(caption.label->y(), caption.designed.y());
        // A caption may move left by up to 4 pixels but not right: Label3, designed at 16, may
        // stand anywhere from 12 to 16.
        QVERIFY2(caption.label->x() >= caption.designed.x() - 4 && caption.label->x() <= caption.designed.x(),
                 qPrintable(caption.label->objectName()));
        // right() is the last column inside the rectangle, so a caption may touch its control but
        // not overlap it. With ComboBox1 at 88, Label3 must end at 87 or before.
        QVERIFY2(caption.label->geometry().right() < caption.control->x(), qPrintable(caption.label->objectName()));
    }
    QVERIFY(f.Label1->geometry().right() < f.Panel1->width());
}

void TestUnit1::valuesAtCreation()
{
    TForm1 &f = *m_f->form1;
    QCOMPARE(f.Edit2->text(), QStringLiteral("18"));
    // The spinner's position and the field's text are separate values: 8 here beside "18" in
    // Edit2.
    QCOMPARE(f.UpDown1->position(), 8);
    QCOMPARE(f.Edit1->text(), QStringLiteral("0"));
    QVERIFY(f.CheckBox1->isChecked());
    QVERIFY(f.CheckBox4->isChecked());
    QVERIFY(!f.CheckBox5->isChecked());
    QVERIFY(f.CheckBox2->isChecked());
    QVERIFY(!f.CheckBox3->isChecked());
    // The text is set without any entry being chosen, even though "Presk" is also the first entry.
    // Code that goes by the index sees no selection at creation.
    QCOMPARE(f.ComboBox1->currentIndex(), -1);
    QCOMPARE(f.ComboBox1->currentText(), QStringLiteral("Presk"));
    QCOMPARE(f.Memo1->text(), QString());
    QCOMPARE(f.Panel2->color(), quint32(0x000000));
    QCOMPARE(f.Panel3->color(), quint32(0xFFFFFF));
    // isHidden() gives the control's own state, which can be read before the window is shown. The
    // bar isn't hidden at this point although CheckBox5 is unchecked.
    QVERIFY(!f.StatusBar1->isHidden());
    // Being disabled also keeps Memo1 and Edit2 out of the tab order tested below.
    QVERIFY(!f.Memo1->isEnabled());
    QVERIFY(!f.Edit2->isEnabled());
    QVERIFY(f.Edit1->isHidden());
}

// The order a reader sees: the panel top to bottom, each row left to right, then the buttons
// beside it. Every shown, enabled control once, the spinner among them; never the disabled fields
// (Memo1, Edit2) nor the hidden controls. Walked with the keys, once round and back again.
void TestUnit1::tabOrder()
{
    TForm1 &f = *m_f->form1;
    const QStringList order = {"CheckBox1", "CheckBox4", "CheckBox5", "ComboBox1", "Button3", "UpDown1",
                               "Button2",   "Button1",   "ListBox1",  "BitBtn2",   "BitBtn3", "BitBtn4"};
    m_f->showSettings();
    f.CheckBox1->setFocus();
    QTRY_VERIFY(f.CheckBox1->hasFocus());
    const auto walk = [&f](Qt::KeyboardModifiers modifiers) {
        QStringList reached;
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(f.windowHandle(), Qt::Key_Tab, modifiers);
            reached << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
        }
        return reached;
    };
    QCOMPARE(walk(Qt::NoModifier), order.mid(1) + QStringList{"CheckBox1"});
    QStringList back = order.mid(0, 11);
    std::reverse(back.begin(), back.end());
    QCOMPARE(walk(Qt::ShiftModifier), QStringList{"BitBtn4"} + back);
}

void TestUnit1::controlsAreNamedByTheirCaptions_data()
{
    // The column holds object names, except "up" and "down", which the test maps to the spinner's
    // two buttons.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::newRow("background list") << "ComboBox1" << "Background";
    QTest::newRow("picture path") << "Memo1" << "BMP File";
    QTest::newRow("picture button") << "Button3" << "Choose BMP File";
    QTest::newRow("font size field") << "Edit2" << "Fontsize";
    QTest::newRow("spinner") << "UpDown1" << "Fontsize";
    QTest::newRow("spinner up") << "up" << "Fontsize up";
    QTest::newRow("spinner down") << "down" << "Fontsize down";
    QTest::newRow("border colour") << "Panel3" << "Border colour";
    QTest::newRow("text colour") << "Panel2" << "Text colour";
    QTest::newRow("address list") << "ListBox1" << "Your IP-Adresses";
    // These last two rows guard against captions replacing the text of controls that already have
    // their own.
    QTest::newRow("check box keeps its text") << "CheckBox5" << "Show Statusbar";
    QTest::newRow("button keeps its text") << "BitBtn2" << "Clock";
}

void TestUnit1::controlsAreNamedByTheirCaptions()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    TForm1 &f = *m_f->form1;
    QWidget *widget = control == QLatin1String("up")     ? f.UpDown1->upButton()
                      : control == QLatin1String("down") ? f.UpDown1->downButton()
                                                         : f.findChild<QWidget *>(control);
    // findChild() returns null for an unknown name, so a renamed control fails its row here.
    QVERIFY(widget);
    QCOMPARE(heardName(widget), name);
}

void TestUnit1::everyShownControlHasAName()
{
    TForm1 &f = *m_f->form1;
    f.show();
    // isVisible() below is true only in a shown window. Without this wait the loop could skip the
    // controls and pass without checking them.
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    for (QWidget *w : f.findChildren<QWidget *>()) {
        // Controls, not the frames, labels and inner parts that only hold or show them.
        const bool control = qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w)
                             || qobject_cast<QLineEdit *>(w) || qobject_cast<QListWidget *>(w)
                             || qobject_cast<ColorPanel *>(w) || qobject_cast<UpDown *>(w);
        // The line edit inside an editable combo box is passed over, because the combo box itself
        // is what gets announced.
        if (!control || !w->isVisible() || qobject_cast<QComboBox *>(w->parentWidget()))
            continue;
        // The class name is added so that a control without an object name can still be identified
        // in the failure message.
        QVERIFY2(!heardName(w).isEmpty(), qPrintable(w->objectName() + QLatin1Char(' ')
                                                          + QLatin1String(w->metaObject()->className())));
    }
}

// A reader's user who reaches the spinner hears what it is and where it stands.
void TestUnit1::spinnerIsASpinButtonToScreenReaders()
{
    TForm1 &f = *m_f->form1;
    QAccessibleInterface *spinner = QAccessible::queryAccessibleInterface(f.UpDown1);
    QVERIFY(spinner);
    QCOMPARE(spinner->role(), QAccessible::SpinBox);
    QVERIFY(spinner->state().focusable);
    QAccessibleValueInterface *value = spinner->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->currentValue().toInt(), 8);
    QCOMPARE(value->minimumValue().toInt(), 8);
    QCOMPARE(value->maximumValue().toInt(), 30);
    QCOMPARE(spinner->text(QAccessible::Value), QStringLiteral("8"));

    QTest::keyClick(f.UpDown1, Qt::Key_PageUp);
    QCOMPARE(value->currentValue().toInt(), 13);
    QCOMPARE(spinner->text(QAccessible::Value), QStringLiteral("13"));
}

QTEST_MAIN(TestUnit1)
#include "tst_unit1.moc"
