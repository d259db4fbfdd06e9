// The settings store: names and string forms, missing values, edits from outside, failures.
#include "dop1.h"
#include "tickoraerror.h"

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class TestStore : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void roundTrip_data();
    void roundTrip();
    void missingValueReadsZero();
    void namesMatchWithoutRegardToCase();
    void editBehindTheProgramsBackIsRead();
    void valueOfAnotherTypeRaises();
    void unwritableStoreRaises();
    void writerKilledMidWriteLeavesCompleteStore();

private:
    QString storeFile() const;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir->path());
}

QString TestStore::storeFile() const
{
    return m_dir->filePath(QStringLiteral("Varnholt/VarnholtTickora 1.0.conf"));
}

void TestStore::roundTrip_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::newRow("switch") << "statusbar" << "1";
    QTest::newRow("colour") << "BColor" << "8388863";
    QTest::newRow("empty path") << "Extern" << "";
    QTest::newRow("path with blanks, commas and quotes") << "Extern" << "/home/a b/x, \"y\";z.bmp";
    QTest::newRow("path with a line break") << "Extern" << "/tmp/a\nb.bmp";
    QTest::newRow("non-ASCII path") << "Extern" << QString::fromUtf8("/home/jürgen/bild.bmp");
    QTest::newRow("negative index") << "Pic" << "-1";
    QTest::newRow("marker") << "RESET" << "NO";
    QTest::newRow("text that looks like a variant") << "Extern" << "@Variant(xyz)";
}

void TestStore::roundTrip()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    Dop1::WriteSetting(name, value);
    QCOMPARE(Dop1::ReadSetting(name), value);
}

void TestStore::missingValueReadsZero()
{
    QCOMPARE(Dop1::ReadSetting(QStringLiteral("RESET")), QStringLiteral("0"));
    Dop1::WriteSetting(QStringLiteral("Pic"), QStringLiteral("3"));
    QCOMPARE(Dop1::ReadSetting(QStringLiteral("Fontsize")), QStringLiteral("0"));
}

void TestStore::namesMatchWithoutRegardToCase()
{
    Dop1::WriteSetting(QStringLiteral("FONTSIZE"), QStringLiteral("12"));
    QCOMPARE(Dop1::ReadSetting(QStringLiteral("Fontsize")), QStringLiteral("12"));
    // A later write under the program's own spelling replaces the other one.
    Dop1::WriteSetting(QStringLiteral("Fontsize"), QStringLiteral("14"));
    QCOMPARE(Dop1::ReadSetting(QStringLiteral("fontsize")), QStringLiteral("14"));
    QSettings raw(storeFile(), QSettings::IniFormat);
    QCOMPARE(raw.childKeys(), QStringList{QStringLiteral("Fontsize")});
}

void TestStore::editBehindTheProgramsBackIsRead()
{
    Dop1::WriteSetting(QStringLiteral("Pic"), QStringLiteral("2"));
    QCOMPARE(Dop1::ReadSetting(QStringLiteral("Pic")), QStringLiteral("2"));
    QFile file(storeFile());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[General]\nPic=5\n");
    // An edit by hand comes later than the program's own write, even on a fast machine.
    file.flush();
    file.setFileTime(QDateTime::currentDateTime().addSecs(2), QFileDevice::FileModificationTime);
    file.close();
    QCOMPARE(Dop1::ReadSetting(QStringLiteral("Pic")), QStringLiteral("5"));
}

void TestStore::valueOfAnotherTypeRaises()
{
    QDir().mkpath(m_dir->filePath(QStringLiteral("Varnholt")));
    QFile file(storeFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[General]\nPic=1, 2\nTColor=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\nFontsize=20\n");
    file.close();
    QVERIFY_THROWS_EXCEPTION(StoreError, Dop1::ReadSetting(QStringLiteral("Pic")));
    QVERIFY_THROWS_EXCEPTION(StoreError, Dop1::ReadSetting(QStringLiteral("TColor")));
    QCOMPARE(Dop1::ReadSetting(QStringLiteral("Fontsize")), QStringLiteral("20"));
}

void TestStore::unwritableStoreRaises()
{
    // A file where the store's folder should be: no user, root included, can write there.
    QFile blocker(m_dir->filePath(QStringLiteral("Varnholt")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    try {
        Dop1::WriteSetting(QStringLiteral("Pic"), QStringLiteral("3"));
        QFAIL("no error raised");
    } catch (const StoreError &error) {
        QCOMPARE(error.message(), QStringLiteral("Failed to set data for 'Pic'"));
    }
    QCOMPARE(Dop1::ReadSetting(QStringLiteral("Pic")), QStringLiteral("0"));
}

void TestStore::writerKilledMidWriteLeavesCompleteStore()
{
    const QStringList names = {"RESET", "BColor", "Extern", "Pic", "Fontsize", "statusbar", "stayontop", "TColor", "textborder"};
    for (const QString &name : names)
        Dop1::WriteSetting(name, QStringLiteral("start"));
    for (int round = 0; round < 12; ++round) {
        QProcess writer;
        writer.start(QStringLiteral(STORE_WRITER), {m_dir->path()});
        QVERIFY(writer.waitForStarted());
        // Let it write for a while, then kill it at whatever point it has reached.
        QTest::qSleep(60 + round * 23);
        writer.kill();
        writer.waitForFinished();
        QSettings raw(storeFile(), QSettings::IniFormat);
        QCOMPARE(raw.status(), QSettings::NoError);
        for (const QString &name : names) {
            const QString value = Dop1::ReadSetting(name);
            QVERIFY2(value != QLatin1String("0") && !value.isEmpty(), qPrintable(name + QStringLiteral(" lost")));
        }
    }
}

QTEST_GUILESS_MAIN(TestStore)
#include "tst_store.moc"
