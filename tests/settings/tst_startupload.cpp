// SPDX-License-Identifier: MIT
// The start-up load: first run, stored values of every kind, a store that fails, and the clock
// at its stored place.
#include "builtinart.h"
#include "formsfixture.h"

#include "settings/colorpanel.h"
#include "util/dop1.h"
#include "settings/settingsfile.h"
#include "settings/settingsreplace.h"
#include "clock/framecomposer.h"
#include "settings/startupload.h"
#include "settings/updown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>

class TestStartupLoad : public QObject
{
    Q_OBJECT
private slots:
    // The program's log lines are off unless asked for; the tests ask.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("tickora.*=true")); }
    void init() { m_f = std::make_unique<FormsFixture>(); }
    void cleanup() { m_f.reset(); }

    void firstRunStoresAndLoadsDefaults();
    void storedValues_data();
    void storedValues();
    void missingValuesLoadAndStoreTheirDefaults_data();
    void missingValuesLoadAndStoreTheirDefaults();
    void firstRunCutShortIsStillAFirstRun();
    void loadRunsOnce();
    void unreadableValuesAreReportedOnceAndTheRestLoads();
    void storeThatCannotBeWrittenFallsBackToDefaults();
    void readOnlyStoreIsReportedOnceAndLaterChangesEachTime();
    void storeFailingAtTheFirstRunCheckIsReportedOnce();
    void hugeFontSizeKeepsTheClockTicking();
    void firstShowPutsClockAtStoredPlace_data();
    void firstShowPutsClockAtStoredPlace();

private:
    std::unique_ptr<FormsFixture> m_f;
};

void TestStartupLoad::firstRunStoresAndLoadsDefaults()
{
    TForm1 &f = *m_f->form1;
    f.Timer1Timer();
    const QList<QPair<QString, QString>> firstRunStore = {
        {"RESET", "NO"}, {"BColor", "8388863"}, {"Extern", ""}, {"Pic", "0"}, {"Fontsize", "20"},
        {"statusbar", "0"}, {"stayontop", "1"}, {"TColor", "8388608"}, {"textborder", "1"}};
    QSettings store(m_f->storePath(), QSettings::IniFormat);
    QStringList names;
    for (const auto &[name, value] : firstRunStore) {
        QCOMPARE(store.value(name).toString(), value);
        names << name;
    }
    names.sort(Qt::CaseInsensitive);
    QStringList keys = store.childKeys();
    keys.sort(Qt::CaseInsensitive);
    // Nothing more: the clock's place is stored only once the user moves it.
    QCOMPARE(keys, names);
    QCOMPARE(f.Edit2->text(), QStringLiteral("20"));
    QCOMPARE(f.UpDown1->position(), 20);
    QVERIFY(!f.CheckBox5->isChecked());
    QVERIFY(f.CheckBox1->isChecked());
    QVERIFY(f.CheckBox4->isChecked());
    QCOMPARE(f.ComboBox1->currentIndex(), 0);
    QCOMPARE(f.Panel2->color(), quint32(8388608));  // navy
    QCOMPARE(f.Panel3->color(), quint32(8388863));  // rose red
    QCOMPARE(m_f->form3->height(), 160);
    QCOMPARE(m_f->errors.count(), 0);

    // The first frame: navy text with a rose-red border over the first picture.
    m_f->form3->show();
    m_f->form3->tick().setBounce({60, 60, false, false});
    f.Timer2Timer();
    const QImage frame = m_f->form3->frame();
    bool navy = false, rose = false;
    for (int y = 60; y < 100; ++y)
        for (int x = 60; x < frame.width(); ++x) {
            navy |= frame.pixelColor(x, y) == QColor(0, 0, 128);
            rose |= frame.pixelColor(x, y) == QColor(255, 0, 128);
        }
    QVERIFY(navy);
    QVERIFY(rose);
    QCOMPARE(frame.pixelColor(5, 150), ArtFile("presk").pixelColor(5, 150));
    QCOMPARE(m_f->form3->Label6->font().pixelSize(), 27);
}

void TestStartupLoad::storedValues_data()
{
    QTest::addColumn<QByteArray>("store");
    QTest::addColumn<QString>("fontSize");
    QTest::addColumn<int>("spinner");
    QTest::addColumn<bool>("statusBar");
    QTest::addColumn<int>("picture");
    QTest::addColumn<quint32>("textColor");
    // The store after the load: the handlers it runs store their values again.
    QTest::addColumn<QStringList>("storedAfter");
    // What the first frame shows: a built-in background's file, or none for the picture file.
    QTest::addColumn<QString>("frame");

    const QByteArray base = "[General]\nRESET=NO\nstayontop=1\ntextborder=1\nBColor=8388863\nExtern=\n";
    QTest::newRow("font size 7 gives 20") << base + "Fontsize=7\nPic=0\nTColor=1\nstatusbar=0\n"
                                          << "20" << 20 << false << 0 << quint32(1)
                                          << QStringList{"Fontsize=20", "statusbar=0", "Pic=0"} << "presk";
    QTest::newRow("font size 8 is the smallest kept") << base + "Fontsize=8\nPic=0\nTColor=1\nstatusbar=0\n"
                                                      << "8" << 8 << false << 0 << quint32(1)
                                                      << QStringList{"Fontsize=8", "statusbar=0", "Pic=0"} << "presk";
    QTest::newRow("font size abc gives 20") << base + "Fontsize=abc\nPic=0\nTColor=1\nstatusbar=0\n"
                                            << "20" << 20 << false << 0 << quint32(1)
                                            << QStringList{"Fontsize=20", "statusbar=0", "Pic=0"} << "presk";
    QTest::newRow("font size 50 has no upper limit") << base + "Fontsize=50\nPic=0\nTColor=1\nstatusbar=0\n"
                                                     << "50" << 30 << false << 0 << quint32(1)
                                                     << QStringList{"Fontsize=50", "statusbar=0", "Pic=0"} << "presk";
    QTest::newRow("missing font size gives 20") << base + "Pic=0\nTColor=1\nstatusbar=0\n"
                                                << "20" << 20 << false << 0 << quint32(1)
                                                << QStringList{"Fontsize=20", "statusbar=0", "Pic=0"} << "presk";
    QTest::newRow("font size in hex") << base + "Fontsize=$10\nPic=0\nTColor=1\nstatusbar=0\n"
                                      << "$10" << 16 << false << 0 << quint32(1)
                                      << QStringList{"Fontsize=$10", "statusbar=0", "Pic=0"} << "presk";
    QTest::newRow("status bar yes counts as on") << base + "Fontsize=20\nPic=0\nTColor=1\nstatusbar=yes\n"
                                                 << "20" << 20 << true << 0 << quint32(1)
                                                 << QStringList{"Fontsize=20", "statusbar=1", "Pic=0"} << "presk";
    QTest::newRow("text colour 12abc gives 12") << base + "Fontsize=20\nPic=0\nTColor=12abc\nstatusbar=0\n"
                                                << "20" << 20 << false << 0 << quint32(12)
                                                << QStringList{"Fontsize=20", "statusbar=0", "Pic=0"} << "presk";
    QTest::newRow("picture 9 selects nothing") << base + "Fontsize=20\nPic=9\nTColor=1\nstatusbar=0\n"
                                               << "20" << 20 << false << -1 << quint32(1)
                                               << QStringList{"Fontsize=20", "statusbar=0", "Pic=9"} << "presk";
    QTest::newRow("picture -5 selects nothing") << base + "Fontsize=20\nPic=-5\nTColor=1\nstatusbar=0\n"
                                                << "20" << 20 << false << -1 << quint32(1)
                                                << QStringList{"Fontsize=20", "statusbar=0", "Pic=-5"} << "presk";
    QTest::newRow("picture 3 leaves the holder visible") << base + "Fontsize=20\nPic=3\nTColor=1\nstatusbar=0\n"
                                                         << "20" << 20 << false << 3 << quint32(1)
                                                         << QStringList{"Fontsize=20", "statusbar=0", "Pic=3"} << "lumira";
    QTest::newRow("picture 6 is the seventh built-in") << base + "Fontsize=20\nPic=6\nTColor=1\nstatusbar=0\n"
                                                       << "20" << 20 << false << 6 << quint32(1)
                                                       << QStringList{"Fontsize=20", "statusbar=0", "Pic=6"} << "ulvo";
    // A picture file chosen before: the next start draws it.
    QTest::newRow("picture 7 draws the picture file")
        << QByteArray("[General]\nRESET=NO\nFontsize=20\nPic=7\nExtern=%PICTURE%\nTColor=1\nstatusbar=0\n")
        << "20" << 20 << false << 7 << quint32(1) << QStringList{"Fontsize=20", "statusbar=0", "Pic=7"} << QString();
    QTest::newRow("lower-case reset restores defaults") << QByteArray("[General]\nRESET=no\nFontsize=9\nPic=5\nTColor=1\n")
                                                        << "20" << 20 << false << 0 << quint32(8388608)
                                                        << QStringList{"Fontsize=20", "statusbar=0", "Pic=0"} << "presk";
}

void TestStartupLoad::storedValues()
{
    QFETCH(QByteArray, store);
    QFETCH(QString, fontSize);
    QFETCH(int, spinner);
    QFETCH(bool, statusBar);
    QFETCH(int, picture);
    QFETCH(quint32, textColor);
    QFETCH(QStringList, storedAfter);
    QFETCH(QString, frame);
    const QString pictureFile = m_f->dir.filePath(QStringLiteral("chosen.bmp"));
    QImage yellow(201, 161, QImage::Format_RGB32);
    yellow.fill(Qt::yellow);
    QVERIFY(yellow.save(pictureFile, "BMP"));
    m_f->writeStore(store.replace("%PICTURE%", QFile::encodeName(pictureFile)));
    TForm1 &f = *m_f->form1;
    f.Timer1Timer();
    QCOMPARE(f.Edit2->text(), fontSize);
    QCOMPARE(f.UpDown1->position(), spinner);
    QCOMPARE(f.CheckBox5->isChecked(), statusBar);
    QCOMPARE(m_f->form3->height(), statusBar ? 176 : 160);
    QCOMPARE(f.ComboBox1->currentIndex(), picture);
    QCOMPARE(f.Panel2->color(), textColor);
    QStringList stored;
    for (const QString &entry : storedAfter) {
        const QString name = entry.section(QLatin1Char('='), 0, 0);
        stored << name + QLatin1Char('=') + Dop1::ReadSetting(name);
    }
    QCOMPARE(stored, storedAfter);
    // Only a pick in the list hides the picture holders, never the load.
    QVERIFY(!m_f->form3->Image1->isHidden());
    QCOMPARE(m_f->errors.count(), 0);

    m_f->form3->show();
    f.Timer2Timer();
    QVERIFY(!TrayTip.isEmpty());
    // The bottom rows of the first frame, below the text: the background alone.
    const QRect bottom(0, 150, 200, 10);
    const QImage expected = frame.isNull() ? yellow : ArtFile(frame);
    QCOMPARE(m_f->form3->frame().copy(bottom).convertToFormat(QImage::Format_RGB32),
             expected.copy(bottom).convertToFormat(QImage::Format_RGB32));
}

namespace {

using Values = QMap<QString, QString>;

// The store's values by name, as the file holds them.
Values storeContents(const QString &path)
{
    QSettings store(path, QSettings::IniFormat);
    Values values;
    const QStringList keys = store.allKeys();
    for (const QString &key : keys)
        values.insert(key, store.value(key).toString());
    return values;
}

const Values FirstRunStore = {
    {"RESET", "NO"}, {"BColor", "8388863"}, {"Extern", ""}, {"Pic", "0"}, {"Fontsize", "20"},
    {"statusbar", "0"}, {"stayontop", "1"}, {"TColor", "8388608"}, {"textborder", "1"}};

} // namespace

// A value the store lacks (a first run cut short after its marker, a line deleted by hand) loads
// as the first run's default and is stored, never as 0 or off.
void TestStartupLoad::missingValuesLoadAndStoreTheirDefaults_data()
{
    QTest::addColumn<QByteArray>("store");
    QTest::addColumn<Values>("storedAfter");
    QTest::newRow("only the marker") << QByteArray("[General]\nRESET=NO\n") << FirstRunStore;
    Values kept = FirstRunStore;
    kept.insert({{"Fontsize", "24"}, {"stayontop", "0"}, {"TColor", "255"}, {"Extern", "/tmp/sky.bmp"}});
    QTest::newRow("some values kept") << QByteArray("[General]\nRESET=NO\nFontsize=24\nstayontop=0\nTColor=255\n"
                                                    "Extern=/tmp/sky.bmp\n")
                                      << kept;
}

void TestStartupLoad::missingValuesLoadAndStoreTheirDefaults()
{
    QFETCH(QByteArray, store);
    QFETCH(Values, storedAfter);
    m_f->writeStore(store);
    TForm1 &f = *m_f->form1;
    f.Timer1Timer();
    QCOMPARE(storeContents(m_f->storePath()), storedAfter);
    QCOMPARE(f.Edit2->text(), storedAfter.value("Fontsize"));
    QCOMPARE(f.CheckBox1->isChecked(), storedAfter.value("stayontop") == QLatin1String("1"));
    QVERIFY(f.CheckBox4->isChecked());
    QVERIFY(!f.CheckBox5->isChecked());
    QCOMPARE(f.ComboBox1->currentIndex(), 0);
    QCOMPARE(f.Memo1->text(), storedAfter.value("Extern"));
    QCOMPARE(f.Panel2->color(), storedAfter.value("TColor").toUInt());
    QCOMPARE(f.Panel3->color(), quint32(8388863));
    QCOMPARE(m_f->errors.count(), 0);
}

// A first run cut short stores nothing that says it was not one: the next start is a first run
// again and stores every default. A limit on the size of the files the process writes lets
// through every write smaller than the whole first run's store (one value at a time would all
// fit but the last), and the lock's; the place is one value more than the first run stores.
void TestStartupLoad::firstRunCutShortIsStillAFirstRun()
{
    const QByteArray before = "[General]\nRESET=again\nPosition=\"" + QByteArray(400, '9') + "\"\n";
    qint64 wholeStore = 0;
    {
        FormsFixture uncut;
        uncut.writeStore(before);
        uncut.form1->Timer1Timer();
        wholeStore = QFileInfo(uncut.storePath()).size();
    }
    QVERIFY(wholeStore > 400);

    m_f->writeStore(before);
    {
        struct rlimit saved;
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto restore = qScopeGuard([&saved] {
            ::setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, SIG_DFL);
        });
        std::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit cut = {rlim_t(wholeStore - 1), saved.rlim_max};
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &cut), 0);
        m_f->form1->Timer1Timer();
    }
    QCOMPARE(m_f->errors.count(), 1);
    const Values cutShort = storeContents(m_f->storePath());
    QVERIFY2(cutShort.value("RESET") != QLatin1String("NO") || cutShort.size() == 10,
             qPrintable(QStringLiteral("a first run cut short left %1 values").arg(cutShort.size())));

    // The next start, on the store as the cut-short one left it.
    QFile left(m_f->storePath());
    QVERIFY(left.open(QIODevice::ReadOnly));
    const QByteArray leftBehind = left.readAll();
    m_f.reset();
    m_f = std::make_unique<FormsFixture>();
    m_f->writeStore(leftBehind);
    m_f->form1->Timer1Timer();
    Values expected = FirstRunStore;
    expected.insert("Position", QString(400, QLatin1Char('9')));
    QCOMPARE(storeContents(m_f->storePath()), expected);
}

void TestStartupLoad::loadRunsOnce()
{
    TForm1 &f = *m_f->form1;
    f.Timer1->start();
    QTRY_VERIFY(!f.Timer1->isActive());
    QCOMPARE(Dop1::ReadSetting(QStringLiteral("RESET")), QStringLiteral("NO"));
    QVERIFY(f.Edit1->text() != QString() && Dop1::IsInteger(f.Edit1->text()));
}

void TestStartupLoad::unreadableValuesAreReportedOnceAndTheRestLoads()
{
    m_f->writeStore("[General]\nRESET=NO\nFontsize=24\nPic=abc\nstatusbar=1\nstayontop=0\ntextborder=0\n"
                    "TColor=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\nBColor=255\nExtern=/tmp/some.bmp\n");
    TForm1 &f = *m_f->form1;
    f.Timer1Timer();
    QCOMPARE(m_f->errors.count(), 2);
    QStringList messages;
    for (const auto &call : std::as_const(m_f->errors))
        messages << call.at(0).toString();
    QVERIFY(messages.contains(QStringLiteral("'abc' is not a valid integer value.")));
    QVERIFY(messages.contains(QStringLiteral("Invalid data type for 'TColor'")));
    // Everything after the bad values was loaded all the same.
    QCOMPARE(f.ComboBox1->currentIndex(), -1);
    QCOMPARE(f.Memo1->text(), QStringLiteral("/tmp/some.bmp"));
    QCOMPARE(f.Panel2->color(), quint32(8388608));
    QCOMPARE(f.Panel3->color(), quint32(255));
    QCOMPARE(f.Edit2->text(), QStringLiteral("24"));
    QVERIFY(f.CheckBox5->isChecked());
    QVERIFY(!f.CheckBox1->isChecked());
    QVERIFY(!f.CheckBox4->isChecked());
}

void TestStartupLoad::storeThatCannotBeWrittenFallsBackToDefaults()
{
    m_f->blockStore();
    TForm1 &f = *m_f->form1;
    f.Timer1Timer();
    QCOMPARE(m_f->errors.count(), 1);
    QVERIFY(m_f->errors.at(0).at(0).toString().startsWith(QStringLiteral("Failed to set data for")));
    QCOMPARE(f.Edit2->text(), QStringLiteral("20"));
    QVERIFY(f.CheckBox1->isChecked());
    QVERIFY(f.CheckBox4->isChecked());
    QVERIFY(!f.CheckBox5->isChecked());
    QCOMPARE(f.ComboBox1->currentIndex(), 0);
    QCOMPARE(f.Panel2->color(), quint32(8388608));
    QCOMPARE(f.Panel3->color(), quint32(8388863));
    QVERIFY(!f.Timer1->isActive());
}

void TestStartupLoad::readOnlyStoreIsReportedOnceAndLaterChangesEachTime()
{
    // Every handler the load runs writes its value again, and every write fails.
    m_f->writeStore("[General]\nRESET=NO\nFontsize=24\nPic=2\nstatusbar=1\nstayontop=1\ntextborder=0\n"
                    "TColor=255\nBColor=65280\nExtern=/tmp/some.bmp\n");
    m_f->makeStoreReadOnly();
    TForm1 &f = *m_f->form1;
    f.Timer1Timer();
    QCOMPARE(m_f->errors.count(), 1);
    QVERIFY(m_f->errors.at(0).at(0).toString().startsWith(QStringLiteral("Failed to set data for")));
    // What could be read was loaded all the same.
    QCOMPARE(f.Edit2->text(), QStringLiteral("24"));
    QVERIFY(f.CheckBox5->isChecked());
    QVERIFY(!f.CheckBox4->isChecked());
    QCOMPARE(f.ComboBox1->currentIndex(), 2);
    QCOMPARE(f.Memo1->text(), QStringLiteral("/tmp/some.bmp"));

    // The user's own changes that fail are reported as they happen.
    f.CheckBox4->setChecked(true);
    QCOMPARE(m_f->errors.count(), 2);
    QCOMPARE(m_f->errors.at(1).at(0).toString(), QStringLiteral("Failed to set data for 'textborder'"));
    f.CheckBox5->setChecked(false);
    QCOMPARE(m_f->errors.count(), 3);
}

// A store whose first-run mark cannot be read has been reported already: the load's writes,
// which then fail as well, would only repeat it in a second box. Once the load is over, a change
// of the user's that fails is reported again.
void TestStartupLoad::storeFailingAtTheFirstRunCheckIsReportedOnce()
{
    m_f->writeStore("[General]\nRESET=NO, YES\nFontsize=24\nPic=2\n");
    m_f->makeStoreReadOnly();
    TForm1 &f = *m_f->form1;
    f.Timer1Timer();
    QCOMPARE(m_f->errors.count(), 1);
    QCOMPARE(m_f->errors.at(0).at(0).toString(), QStringLiteral("Invalid data type for 'RESET'"));
    // Nothing more is read of such a store: the load goes on with the defaults.
    QCOMPARE(f.Edit2->text(), QStringLiteral("20"));
    QCOMPARE(f.ComboBox1->currentIndex(), 0);

    QVERIFY(f.CheckBox4->isChecked());
    f.CheckBox4->setChecked(false);
    QCOMPARE(m_f->errors.count(), 2);
    QCOMPARE(m_f->errors.at(1).at(0).toString(), QStringLiteral("Failed to set data for 'textborder'"));
}

void TestStartupLoad::hugeFontSizeKeepsTheClockTicking()
{
    m_f->writeStore("[General]\nRESET=NO\nFontsize=2147483647\nPic=0\n");
    TForm1 &f = *m_f->form1;
    f.Timer1Timer();
    QCOMPARE(f.Edit2->text(), QStringLiteral("2147483647"));
    QCOMPARE(f.UpDown1->position(), 30);
    f.Timer2Timer();
    f.Timer2Timer();
    QCOMPARE(m_f->errors.count(), 0);
    QCOMPARE(m_f->form3->Label6->font().pixelSize(), ClockFont(MaxClockPoints).pixelSize());
    QVERIFY(TrayTip.startsWith(QLatin1Char('@')));
}

void TestStartupLoad::firstShowPutsClockAtStoredPlace_data()
{
    // The offscreen screen is 800 x 800. No window manager frames the clock there, so room is
    // kept for a frame of 4 pixels and a 28-pixel title bar.
    QTest::addColumn<QByteArray>("store");
    QTest::addColumn<QPoint>("expected");
    // A place the store cannot give as text is passed over without a box, but not without a word.
    QTest::addColumn<QString>("logged");
    QTest::newRow("nothing stored: the designed place") << QByteArray() << QPoint(424, 104) << QString();
    QTest::newRow("stored place") << QByteArray("[General]\nPosition=\"17,230\"\n") << QPoint(17, 230) << QString();
    QTest::newRow("stored beyond the screen is pulled onto it")
        << QByteArray("[General]\nPosition=\"1500,900\"\n") << QPoint(592, 608) << QString();
    QTest::newRow("hand-edited without quotes is no place")
        << QByteArray("[General]\nPosition=17,230\n") << QPoint(424, 104) << QString();
    QTest::newRow("not a place") << QByteArray("[General]\nPosition=left\n") << QPoint(424, 104) << QString();
    QTest::newRow("a number is no place")
        << QByteArray("[General]\nPosition=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\n") << QPoint(424, 104)
        << "the clock's stored place is not used: Invalid data type for 'Position'";
}

void TestStartupLoad::firstShowPutsClockAtStoredPlace()
{
    QFETCH(QByteArray, store);
    QFETCH(QPoint, expected);
    QFETCH(QString, logged);
    if (!logged.isEmpty())
        QTest::ignoreMessage(QtInfoMsg, qPrintable(logged));
    if (!store.isEmpty())
        m_f->writeStore(store);
    TForm1 &f = *m_f->form1;
    // As the program starts: the load's timer, then the settings window, whose first paint hands
    // over to the clock whichever of the two comes first.
    f.Timer1->start();
    f.show();
    QTRY_VERIFY(f.isHidden());
    QVERIFY(m_f->form3->isVisible());
    QCOMPARE(m_f->form3->pos(), expected);
    QCOMPARE(m_f->errors.count(), 0);
}

QTEST_MAIN(TestStartupLoad)
#include "tst_startupload.moc"
