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

Q_DECLARE_METATYPE(Setting)

namespace {

// A live value as text, to compare rows of different kinds in one column.
QString read(const SettingsModel &model, Setting key)
{
    const QVariant value = model.value(key);
    if (value.metaType() == QMetaType::fromType<bool>())
        return value.toBool() ? "on" : "off";
    return value.toString();
}

void write(SettingsModel &model, Setting key, const QString &text)
{
    if (text == "on" || text == "off")
        model.set(key, text == "on");
    else
        model.set(key, text);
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
    void theValuesStoredNowhere();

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
    QTest::addColumn<Setting>("key");
    QTest::addColumn<QString>("expected");
    // What the settings window's controls show when it is made: the clock drawn before the load
    // uses them.
    QTest::newRow("font size 18") << Setting::FontSize << "18";
    QTest::newRow("stay on top on") << Setting::StayOnTop << "on";
    QTest::newRow("text border on") << Setting::TextBorder << "on";
    QTest::newRow("status bar off") << Setting::StatusBar << "off";
    QTest::newRow("no background selected") << Setting::Background << "-1";
    QTest::newRow("no picture file") << Setting::PictureFile << "";
    QTest::newRow("black text") << Setting::TextColor << "0";
    QTest::newRow("white border") << Setting::BorderColor << "16777215";
}

void TestSettingsModel::valuesBeforeTheLoad()
{
    QFETCH(Setting, key);
    QFETCH(QString, expected);
    const SettingsModel model;
    QCOMPARE(read(model, key), expected);
}

void TestSettingsModel::aChangeIsToldOnce_data()
{
    QTest::addColumn<Setting>("key");
    QTest::addColumn<QString>("changedTo");
    QTest::newRow("font size") << Setting::FontSize << "24";
    QTest::newRow("stay on top") << Setting::StayOnTop << "off";
    QTest::newRow("text border") << Setting::TextBorder << "off";
    QTest::newRow("status bar") << Setting::StatusBar << "on";
    QTest::newRow("background") << Setting::Background << "3";
    QTest::newRow("picture file") << Setting::PictureFile << "/tmp/a.bmp";
    QTest::newRow("text colour") << Setting::TextColor << "8388608";
    QTest::newRow("border colour") << Setting::BorderColor << "8388863";
}

void TestSettingsModel::aChangeIsToldOnce()
{
    QFETCH(Setting, key);
    QFETCH(QString, changedTo);
    SettingsModel model;
    const QString before = read(model, key);
    QSignalSpy changed(&model, &SettingsModel::changed);
    write(model, key, before);
    QCOMPARE(changed.count(), 0);

    write(model, key, changedTo);
    QCOMPARE(read(model, key), changedTo);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<Setting>(), key);
    // The same value again is no change, also in another form of it (the list's index as text).
    write(model, key, changedTo);
    QCOMPARE(changed.count(), 1);
}

// The zone offset and the first paint's hand-over: before the load, once set, and told once.
void TestSettingsModel::theValuesStoredNowhere()
{
    SettingsModel model;
    QCOMPARE(model.zoneOffset(), 0);
    QVERIFY(!model.zoneOffsetLoaded());
    QVERIFY(!model.firstPaintDone());
    QVERIFY(model.trayIconWanted());
    QVERIFY(model.settingsStatusBarFlag());
    QSignalSpy offset(&model, &SettingsModel::zoneOffsetChanged);
    QSignalSpy handedOver(&model, &SettingsModel::firstPaintHandedOver);
    // The offset in force may well be the 0 it had: loaded all the same, with nothing changed.
    model.setZoneOffset(0);
    QVERIFY(model.zoneOffsetLoaded());
    QCOMPARE(offset.count(), 0);
    model.setZoneOffset(-3600);
    model.setZoneOffset(-3600);
    QCOMPARE(offset.count(), 1);
    QCOMPARE(model.zoneOffset(), -3600);
    model.setFirstPaintDone();
    model.setFirstPaintDone();
    QVERIFY(model.firstPaintDone());
    QCOMPARE(handedOver.count(), 1);
}

void TestSettingsModel::theModelReadsWhatTheControlShows_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<Setting>("key");
    QTest::addColumn<QString>("shown");
    QTest::newRow("stay on top clicked") << "CheckBox1" << Setting::StayOnTop << "off";
    QTest::newRow("text border clicked") << "CheckBox4" << Setting::TextBorder << "off";
    QTest::newRow("status bar clicked") << "CheckBox5" << Setting::StatusBar << "on";
    QTest::newRow("a background picked") << "ComboBox1" << Setting::Background << "0";
    QTest::newRow("the font size stepped up") << "UpDown1" << Setting::FontSize << "9";
    QTest::newRow("a swatch given a colour") << "Panel2" << Setting::TextColor << "255";
    QTest::newRow("a picture path set") << "Memo1" << Setting::PictureFile << "/tmp/b.bmp";
}

// A change made in a control, as a user or the code makes it, is in the model at once; a change
// of the model shows in its control.
void TestSettingsModel::theModelReadsWhatTheControlShows()
{
    QFETCH(QString, control);
    QFETCH(Setting, key);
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
    QCOMPARE(read(f.liveSettings(), key), shown);

    // And back the other way: the model's change is what the control shows.
    write(f.liveSettings(), Setting::FontSize, QStringLiteral("27"));
    QCOMPARE(f.Edit2->text(), QStringLiteral("27"));
    write(f.liveSettings(), Setting::Background, QStringLiteral("5"));
    QCOMPARE(f.ComboBox1->currentIndex(), 5);
    write(f.liveSettings(), Setting::BorderColor, QStringLiteral("65280"));
    QCOMPARE(f.Panel3->color(), 65280u);
    write(f.liveSettings(), Setting::StatusBar, QStringLiteral("on"));
    QVERIFY(f.CheckBox5->isChecked());
    QVERIFY(!m_f->form3->StatusBar1->isHidden());
    f.setZoneOffset(-7200);
    QCOMPARE(f.Edit1->text(), QStringLiteral("-7200"));
}

void TestSettingsModel::aRefusedWriteSetsTheValueBack_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<Setting>("key");
    QTest::addColumn<QString>("stored");
    QTest::newRow("the stay-on-top switch") << "CheckBox1" << Setting::StayOnTop << "on";
    QTest::newRow("the status bar switch") << "CheckBox5" << Setting::StatusBar << "off";
    QTest::newRow("the font size") << "UpDown1" << Setting::FontSize << "24";
}

// The store refuses the change: the model holds the stored value again, and says so: there and
// back, two changes; the store is written once, for the change the user made.
void TestSettingsModel::aRefusedWriteSetsTheValueBack()
{
    QFETCH(QString, control);
    QFETCH(Setting, key);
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
    QCOMPARE(read(f.liveSettings(), key), stored);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(0).value<Setting>(), key);
    // One write was tried, and refused once.
    QCOMPARE(m_f->errors.count(), 1);
}

QTEST_MAIN(TestSettingsModel)
#include "tst_settingsmodel.moc"
