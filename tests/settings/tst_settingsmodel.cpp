// SPDX-License-Identifier: MIT
// The live settings' model: its values before the load, each change told once, and in the settings
// window, a control's change read from the model and a change the store refuses set back there.
#include "formsfixture.h"

#include "settings/colorpanel.h"
#include "settings/settingsmodel.h"
#include "settings/updown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QStatusBar>
#include <QToolButton>
#include <QSignalSpy>
#include <QtTest>

Q_DECLARE_METATYPE(SettingsModel::Value)

namespace {

using Value = SettingsModel::Value;

// A value of the model as text, to compare rows of different types in one column.
QString read(const SettingsModel &model, Value value)
{
    switch (value) {
    case Value::FontSize:
        return model.fontSizeText();
    case Value::ZoneOffset:
        return QString::number(model.zoneOffset());
    case Value::StayOnTop:
        return model.stayOnTop() ? "on" : "off";
    case Value::TextBorder:
        return model.textBorder() ? "on" : "off";
    case Value::StatusBar:
        return model.statusBar() ? "on" : "off";
    case Value::Background:
        return QString::number(model.backgroundIndex());
    case Value::PictureFile:
        return model.picturePath();
    case Value::TextColor:
        return QString::number(model.textColor());
    case Value::BorderColor:
        return QString::number(model.borderColor());
    case Value::FirstPaint:
        return model.firstPaintDone() ? "on" : "off";
    }
    return {};
}

void write(SettingsModel &model, Value value, const QString &text)
{
    switch (value) {
    case Value::FontSize:
        return model.setFontSizeText(text);
    case Value::ZoneOffset:
        return model.setZoneOffset(text.toInt());
    case Value::StayOnTop:
        return model.setStayOnTop(text == "on");
    case Value::TextBorder:
        return model.setTextBorder(text == "on");
    case Value::StatusBar:
        return model.setStatusBar(text == "on");
    case Value::Background:
        return model.setBackgroundIndex(text.toInt());
    case Value::PictureFile:
        return model.setPicturePath(text);
    case Value::TextColor:
        return model.setTextColor(text.toUInt());
    case Value::BorderColor:
        return model.setBorderColor(text.toUInt());
    case Value::FirstPaint:
        // Done once, never undone.
        if (text == "on")
            model.setFirstPaintDone();
        return;
    }
}

} // namespace

class TestSettingsModel : public QObject
{
    Q_OBJECT
private slots:
    void valuesBeforeTheLoad_data();
    void valuesBeforeTheLoad();
    void aChangeIsToldOnce_data();
    void aChangeIsToldOnce();
    void zoneOffsetCountsAsLoadedOnceSet();

    void init() { m_f = std::make_unique<FormsFixture>(); }
    void cleanup() { m_f.reset(); }
    void theModelReadsWhatTheControlShows_data();
    void theModelReadsWhatTheControlShows();
    void aRefusedWriteSetsTheValueBack_data();
    void aRefusedWriteSetsTheValueBack();

private:
    std::unique_ptr<FormsFixture> m_f;
};

void TestSettingsModel::valuesBeforeTheLoad_data()
{
    QTest::addColumn<Value>("value");
    QTest::addColumn<QString>("expected");
    // What the settings window's controls show when it is made: the clock drawn before the load
    // uses them.
    QTest::newRow("font size 18") << Value::FontSize << "18";
    QTest::newRow("zone offset 0") << Value::ZoneOffset << "0";
    QTest::newRow("stay on top on") << Value::StayOnTop << "on";
    QTest::newRow("text border on") << Value::TextBorder << "on";
    QTest::newRow("status bar off") << Value::StatusBar << "off";
    QTest::newRow("no background selected") << Value::Background << "-1";
    QTest::newRow("no picture file") << Value::PictureFile << "";
    QTest::newRow("black text") << Value::TextColor << "0";
    QTest::newRow("white border") << Value::BorderColor << "16777215";
    QTest::newRow("first paint not done") << Value::FirstPaint << "off";
}

void TestSettingsModel::valuesBeforeTheLoad()
{
    QFETCH(Value, value);
    QFETCH(QString, expected);
    const SettingsModel model;
    QCOMPARE(read(model, value), expected);
    QVERIFY(!model.zoneOffsetLoaded());
    QVERIFY(model.trayIconWanted());
    QVERIFY(model.settingsStatusBarFlag());
}

void TestSettingsModel::aChangeIsToldOnce_data()
{
    QTest::addColumn<Value>("value");
    QTest::addColumn<QString>("changedTo");
    QTest::newRow("font size") << Value::FontSize << "24";
    QTest::newRow("zone offset") << Value::ZoneOffset << "-3600";
    QTest::newRow("stay on top") << Value::StayOnTop << "off";
    QTest::newRow("text border") << Value::TextBorder << "off";
    QTest::newRow("status bar") << Value::StatusBar << "on";
    QTest::newRow("background") << Value::Background << "3";
    QTest::newRow("picture file") << Value::PictureFile << "/tmp/a.bmp";
    QTest::newRow("text colour") << Value::TextColor << "8388608";
    QTest::newRow("border colour") << Value::BorderColor << "8388863";
    QTest::newRow("first paint") << Value::FirstPaint << "on";
}

void TestSettingsModel::aChangeIsToldOnce()
{
    QFETCH(Value, value);
    QFETCH(QString, changedTo);
    SettingsModel model;
    const QString before = read(model, value);
    QSignalSpy changed(&model, &SettingsModel::changed);
    write(model, value, before);
    QCOMPARE(changed.count(), 0);

    write(model, value, changedTo);
    QCOMPARE(read(model, value), changedTo);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<Value>(), value);
    // The same value again is no change.
    write(model, value, changedTo);
    QCOMPARE(changed.count(), 1);
}

void TestSettingsModel::zoneOffsetCountsAsLoadedOnceSet()
{
    SettingsModel model;
    QSignalSpy changed(&model, &SettingsModel::changed);
    // The offset in force may well be the 0 it had: loaded all the same, with nothing changed.
    model.setZoneOffset(0);
    QVERIFY(model.zoneOffsetLoaded());
    QCOMPARE(changed.count(), 0);
}

void TestSettingsModel::theModelReadsWhatTheControlShows_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<Value>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("stay on top clicked") << "CheckBox1" << Value::StayOnTop << "off";
    QTest::newRow("text border clicked") << "CheckBox4" << Value::TextBorder << "off";
    QTest::newRow("status bar clicked") << "CheckBox5" << Value::StatusBar << "on";
    QTest::newRow("a background picked") << "ComboBox1" << Value::Background << "0";
    QTest::newRow("the font size stepped up") << "UpDown1" << Value::FontSize << "9";
    QTest::newRow("a swatch given a colour") << "Panel2" << Value::TextColor << "255";
    QTest::newRow("a picture path set") << "Memo1" << Value::PictureFile << "/tmp/b.bmp";
}

// A change made in a control, as a user or the code makes it, is in the model at once; a change
// of the model shows in its control.
void TestSettingsModel::theModelReadsWhatTheControlShows()
{
    QFETCH(QString, control);
    QFETCH(Value, value);
    QFETCH(QString, shown);
    TForm1 &f = *m_f->form1;
    if (auto *box = f.findChild<QCheckBox *>(control)) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    } else if (control == QLatin1String("ComboBox1")) {
        f.ComboBox1->setFocus();
        QTest::keyClick(f.ComboBox1, Qt::Key_Down);
    } else if (control == QLatin1String("UpDown1")) {
        QTest::mouseClick(f.UpDown1->upButton(), Qt::LeftButton);
    } else if (control == QLatin1String("Panel2")) {
        f.Panel2->setColor(255);
    } else {
        f.Memo1->setText(shown);
    }
    QCOMPARE(read(f.liveSettings(), value), shown);

    // And back the other way: the model's change is what the control shows.
    write(f.liveSettings(), Value::FontSize, QStringLiteral("27"));
    QCOMPARE(f.Edit2->text(), QStringLiteral("27"));
    write(f.liveSettings(), Value::Background, QStringLiteral("5"));
    QCOMPARE(f.ComboBox1->currentIndex(), 5);
    write(f.liveSettings(), Value::BorderColor, QStringLiteral("65280"));
    QCOMPARE(f.Panel3->color(), 65280u);
    write(f.liveSettings(), Value::StatusBar, QStringLiteral("on"));
    QVERIFY(f.CheckBox5->isChecked());
    QVERIFY(!m_f->form3->StatusBar1->isHidden());
}

void TestSettingsModel::aRefusedWriteSetsTheValueBack_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<Value>("value");
    QTest::addColumn<QString>("stored");
    QTest::newRow("the stay-on-top switch") << "CheckBox1" << Value::StayOnTop << "on";
    QTest::newRow("the status bar switch") << "CheckBox5" << Value::StatusBar << "off";
    QTest::newRow("the font size") << "UpDown1" << Value::FontSize << "24";
}

// The store refuses the change: the model holds the stored value again, and says so: there and
// back, two changes; the store is written once, for the change the user made.
void TestSettingsModel::aRefusedWriteSetsTheValueBack()
{
    QFETCH(QString, control);
    QFETCH(Value, value);
    QFETCH(QString, stored);
    TForm1 &f = *m_f->form1;
    m_f->writeStore("[General]\nRESET=NO\nBColor=8388863\nExtern=\nPic=2\nFontsize=24\nstatusbar=0\nstayontop=1\n"
                    "TColor=8388608\ntextborder=1\n");
    f.Timer1Timer();
    QCOMPARE(m_f->errors.count(), 0);
    m_f->makeStoreReadOnly();
    QSignalSpy changed(&f.liveSettings(), &SettingsModel::changed);
    if (auto *box = f.findChild<QCheckBox *>(control))
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    else
        QTest::mouseClick(f.UpDown1->upButton(), Qt::LeftButton);
    QCOMPARE(read(f.liveSettings(), value), stored);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(0).value<Value>(), value);
    // One write was tried, and refused once.
    QCOMPARE(m_f->errors.count(), 1);
}

QTEST_MAIN(TestSettingsModel)
#include "tst_settingsmodel.moc"
