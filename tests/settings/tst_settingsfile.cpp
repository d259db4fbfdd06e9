// SPDX-License-Identifier: MIT
// The settings store's file: names and string forms, missing values, edits from outside, values of
// other types, and what besides the program's values it holds, set aside and never held in memory.
#include "storetest.h"

#include "settings/settingsfile.h"
#include "settings/settingsreplace.h"
#include "util/tickoraerror.h"

#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/vfs.h>
#include <unistd.h>

class TestSettingsFile : public StoreTest
{
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void missingValueReadsZero();
    void namesMatchWithoutRegardToCase();
    void editBehindTheProgramsBackIsRead();
    void valueOfAnotherTypeRaises();
    void garbledStoreIsWrittenAnew_data();
    void garbledStoreIsWrittenAnew();
    void onlyTheProgramsValuesAreKept_data();
    void onlyTheProgramsValuesAreKept();
    void readingHoldsOneLineAtATime();
};

void TestSettingsFile::roundTrip_data()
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

void TestSettingsFile::roundTrip()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    Dop1::WriteSetting(name, value);
    QCOMPARE(Dop1::ReadSetting(name), value);
}

void TestSettingsFile::missingValueReadsZero()
{
    QCOMPARE(Dop1::ReadSetting(QStringLiteral("RESET")), QStringLiteral("0"));
    Dop1::WriteSetting(QStringLiteral("Pic"), QStringLiteral("3"));
    QCOMPARE(Dop1::ReadSetting(QStringLiteral("Fontsize")), QStringLiteral("0"));
}

void TestSettingsFile::namesMatchWithoutRegardToCase()
{
    Dop1::WriteSetting(QStringLiteral("FONTSIZE"), QStringLiteral("12"));
    QCOMPARE(Dop1::ReadSetting(QStringLiteral("Fontsize")), QStringLiteral("12"));
    // A later write under the program's own spelling replaces the other one.
    Dop1::WriteSetting(QStringLiteral("Fontsize"), QStringLiteral("14"));
    QCOMPARE(Dop1::ReadSetting(QStringLiteral("fontsize")), QStringLiteral("14"));
    QSettings raw(storeFile(), QSettings::IniFormat);
    QCOMPARE(raw.childKeys(), QStringList{QStringLiteral("Fontsize")});
}

void TestSettingsFile::editBehindTheProgramsBackIsRead()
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

void TestSettingsFile::valueOfAnotherTypeRaises()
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

// A store that makes sense only in part is read as far as it goes and written anew, with what
// could be read kept: a garbled line is no reason to refuse every change.
void TestSettingsFile::garbledStoreIsWrittenAnew_data()
{
    QTest::addColumn<QByteArray>("garbage");
    QTest::newRow("binary and brackets") << QByteArray("\x00\xff\xfe garbage [[[ = = =\n\x01\x02\n", 24);
    QTest::newRow("a list among the values") << QByteArray("Notes=one, two\x00too, three\n", 26);
    QTest::newRow("names of control characters and escapes")
        << QByteArray("\x01%G\x7f\\ \x1b=@Invalid()\n%ZZ =x\n \\\\=y\n[\x02 ]\n\x03=z\n");
}

void TestSettingsFile::garbledStoreIsWrittenAnew()
{
    QFETCH(QByteArray, garbage);
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("Varnholt"))));
    QFile file(storeFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(garbage + "[General]\nFontsize=24\n");
    file.close();
    try {
        Dop1::WriteSetting(QStringLiteral("Pic"), QStringLiteral("3"));
    } catch (const StoreError &error) {
        QFAIL(qPrintable(error.message()));
    }
    QCOMPARE(Dop1::ReadSetting(QStringLiteral("Pic")), QStringLiteral("3"));
    QCOMPARE(Dop1::ReadSetting(QStringLiteral("Fontsize")), QStringLiteral("24"));
}

// The store holds the program's values and nothing else: whatever else a file holds, around the
// values or among them, is passed over when it is read, and set aside whole (kept beside the
// store) when a change replaces it, so that no start or change costs more for it.
void TestSettingsFile::onlyTheProgramsValuesAreKept_data()
{
    QTest::addColumn<QByteArray>("store");
    const QByteArray values = "RESET=NO\nFontsize=24\nExtern=/home/me/sky.bmp\n";
    QByteArray junk;
    for (int i = 0; i < 100000; ++i)
        junk += "junk line " + QByteArray::number(i) + " = some text, \"and\" more\n";
    QTest::newRow("junk lines around the values") << "[General]\n" + junk + values + junk;
    QByteArray keys;
    for (int i = 0; i < 200000; ++i) {
        keys += "key" + QByteArray::number(i) + '=' + QByteArray::number(i) + '\n';
        if (i == 100000)
            keys += values;
    }
    QTest::newRow("200 000 other names") << "[General]\n" + keys;
    QTest::newRow("lines longer than any the program writes")
        << "[General]\n" + QByteArray(1 << 20, 'x') + '\n' + values + "Extern=/" + QByteArray(100000, 'p') + "\n";
    QTest::newRow("other sections and comments")
        << QByteArray("; kept by hand\n[General]\nRESET=NO\n[Window]\nFontsize=9\nPic=4\n[general]\nFontsize=24\n"
                      "Extern=/home/me/sky.bmp\n[%General]\nPic=5\n");
}

void TestSettingsFile::onlyTheProgramsValuesAreKept()
{
    QFETCH(QByteArray, store);
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("Varnholt"))));
    QFile file(storeFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(store), store.size());
    file.close();

    QCOMPARE(Dop1::ReadSetting(QStringLiteral("RESET")), QStringLiteral("NO"));
    QCOMPARE(Dop1::ReadSetting(QStringLiteral("Fontsize")), QStringLiteral("24"));
    QCOMPARE(Dop1::ReadSetting(QStringLiteral("Extern")), QStringLiteral("/home/me/sky.bmp"));
    QCOMPARE(Dop1::ReadSetting(QStringLiteral("Pic")), QStringLiteral("0"));

    Dop1::WriteSetting(QStringLiteral("stayontop"), QStringLiteral("0"));
    QCOMPARE(contentsOf(storeFile()),
             QByteArray("[General]\nRESET=NO\nExtern=/home/me/sky.bmp\nFontsize=24\nstayontop=0\n"));
    QCOMPARE(contentsOf(storeFile() + QStringLiteral(".set-aside")), store);
}

// However long a line the store holds, a read keeps no more of it than of a line of the
// program's: a process allowed 16 MiB of data reads a store with a line of 40 MiB.
void TestSettingsFile::readingHoldsOneLineAtATime()
{
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("Varnholt"))));
    QFile file(storeFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[General]\nPic=3\n");
    const QByteArray piece(1 << 20, 'x');
    for (int i = 0; i < 40; ++i)
        QCOMPARE(file.write(piece), piece.size());
    file.write("\nFontsize=24\n");
    file.close();

    QProcess reader;
    reader.setChildProcessModifier([] {
        const struct rlimit data = {16 << 20, 16 << 20};
        if (::setrlimit(RLIMIT_DATA, &data) != 0)
            ::_exit(3);
    });
    reader.start(QStringLiteral(STORE_WRITER), {m_dir->path(), QStringLiteral("--read")});
    QVERIFY(reader.waitForFinished(60000));
    QCOMPARE(reader.exitStatus(), QProcess::NormalExit);
    QCOMPARE(reader.exitCode(), 0);
    QCOMPARE(reader.readAllStandardOutput(),
             QByteArray("RESET=0\nBColor=0\nExtern=0\nPic=3\nFontsize=24\nstatusbar=0\nstayontop=0\nTColor=0\ntextborder=0\n"));
}

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
