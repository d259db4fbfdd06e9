// SPDX-License-Identifier: MIT
// The settings store: names and string forms, missing values, edits from outside, failures.
#include "settingsstore.h"
#include "tickoraerror.h"

#include <QLockFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <grp.h>
#include <unistd.h>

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
    void lockThatCannotBeHadIsAFailedWrite_data();
    void lockThatCannotBeHadIsAFailedWrite();
    void storeThatIsALinkStaysOne();
    void quickChangesAreEachReadBack();
    void garbledStoreIsWrittenAnew();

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

namespace {

// What a holder writes into its lock, with the number of a process that has ended since.
QByteArray lockOfAnEndedProcess()
{
    QTemporaryDir dir;
    QLockFile holder(dir.filePath(QStringLiteral("probe.lock")));
    if (!holder.lock())
        return QByteArray();
    QFile written(dir.filePath(QStringLiteral("probe.lock")));
    written.open(QIODevice::ReadOnly);
    QByteArrayList lines = written.readAll().split('\n');
    holder.unlock();
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    ended.waitForStarted();
    lines[0] = QByteArray::number(ended.processId());
    ended.waitForFinished();
    return lines.join('\n');
}

} // namespace

// A lock nobody lets go of, or that cannot be broken, costs a write a second or so and then
// fails it, as any other store failure; a lock left behind by an ended process is broken.
// The write runs in a process of its own, so that one waiting without end fails the test.
void TestStore::lockThatCannotBeHadIsAFailedWrite_data()
{
    QTest::addColumn<QString>("lock");
    QTest::addColumn<bool>("folderWritable");
    QTest::addColumn<bool>("stored");
    QTest::newRow("folder with the lock's name") << "folder" << true << false;
    QTest::newRow("fresh lock with unreadable contents") << "garbage" << true << false;
    QTest::newRow("ended process's lock in a folder the user cannot write") << "ended" << false << false;
    QTest::newRow("ended process's lock is broken") << "ended" << true << true;
}

void TestStore::lockThatCannotBeHadIsAFailedWrite()
{
    QFETCH(QString, lock);
    QFETCH(bool, folderWritable);
    QFETCH(bool, stored);
    Dop1::WriteSetting(QStringLiteral("Pic"), QStringLiteral("2"));
    const QString lockPath = storeFile() + QStringLiteral(".lock");
    if (lock == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(lockPath));
    } else {
        const QByteArray contents = lock == QLatin1String("garbage") ? QByteArray("\xff\xfe\x01 no lock", 11)
                                                                      : lockOfAnEndedProcess();
        QVERIFY(!contents.isEmpty());
        QFile file(lockPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
        // An ended holder's lock is old as well.
        if (lock == QLatin1String("ended"))
            file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
    }

    const QString folder = m_dir->filePath(QStringLiteral("Varnholt"));
    QProcess writer;
    if (!folderWritable) {
        // The store file may be written, its folder not: the lock can be neither taken nor
        // removed. Root writes anyway, so as root the writer runs as nobody.
        const auto enter = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                         | QFileDevice::ReadOther | QFileDevice::ExeOther;
        QVERIFY(QFile::setPermissions(m_dir->path(), enter));
        QVERIFY(QFile::setPermissions(folder, enter & ~QFileDevice::WriteOwner));
        QVERIFY(QFile::setPermissions(storeFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                       | QFileDevice::ReadOther | QFileDevice::WriteOther));
        if (::getuid() == 0) {
            writer.setChildProcessModifier([] {
                if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                    ::_exit(3);
            });
        }
    }
    const auto restore = qScopeGuard([&] {
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });
    writer.start(QStringLiteral(STORE_WRITER), {m_dir->path(), QStringLiteral("Pic"), QStringLiteral("5")});
    if (!writer.waitForStarted())
        QSKIP("the writer cannot be run as another user here");
    const bool finished = writer.waitForFinished(20000);
    if (!finished) {
        writer.kill();
        writer.waitForFinished();
    }
    QVERIFY2(finished, "the write waited for the lock without end");
    QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
    if (stored) {
        QCOMPARE(writer.exitCode(), 0);
        QCOMPARE(Dop1::ReadSetting(QStringLiteral("Pic")), QStringLiteral("5"));
    } else {
        QCOMPARE(writer.exitCode(), 1);
        QCOMPARE(writer.readAllStandardOutput().trimmed(), QByteArray("Failed to set data for 'Pic'"));
        QCOMPARE(Dop1::ReadSetting(QStringLiteral("Pic")), QStringLiteral("2"));
    }
}

// Kept configuration files are often links into a folder of their own: a write replaces the
// file the link leads to, and the link stays.
void TestStore::storeThatIsALinkStaysOne()
{
    QTemporaryDir kept;
    const QString real = kept.filePath(QStringLiteral("tickora.conf"));
    QFile file(real);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[General]\nPic=1\nFontsize=24\n");
    file.close();
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("Varnholt"))));
    QVERIFY(QFile::link(real, storeFile()));

    Dop1::WriteSetting(QStringLiteral("Pic"), QStringLiteral("4"));
    QVERIFY(QFileInfo(storeFile()).isSymLink());
    QSettings raw(real, QSettings::IniFormat);
    QCOMPARE(raw.value(QStringLiteral("Pic")).toString(), QStringLiteral("4"));
    QCOMPARE(raw.value(QStringLiteral("Fontsize")).toString(), QStringLiteral("24"));
}

// A switch flipped over and over keeps the store's size; each read must see the write before
// it, also where writes come within the same millisecond (a store in memory, where there is one).
void TestStore::quickChangesAreEachReadBack()
{
    const QString memory = QStringLiteral("/dev/shm");
    QTemporaryDir fast(QFileInfo(memory).isWritable() ? memory + QStringLiteral("/tst_store-XXXXXX") : QString());
    QVERIFY(fast.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, fast.path());
    for (int i = 0; i < 200; ++i) {
        const QString value = i % 2 ? QStringLiteral("1") : QStringLiteral("0");
        Dop1::WriteSetting(QStringLiteral("statusbar"), value);
        QCOMPARE(Dop1::ReadSetting(QStringLiteral("statusbar")), value);
    }
}

// A store that makes sense only in part is read as far as it goes and written anew, with what
// could be read kept: a garbled line is no reason to refuse every change.
void TestStore::garbledStoreIsWrittenAnew()
{
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("Varnholt"))));
    QFile file(storeFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("\x00\xff\xfe garbage [[[ = = =\n\x01\x02\nFontsize=24\n", 38));
    file.close();
    Dop1::WriteSetting(QStringLiteral("Pic"), QStringLiteral("3"));
    QCOMPARE(Dop1::ReadSetting(QStringLiteral("Pic")), QStringLiteral("3"));
    QCOMPARE(Dop1::ReadSetting(QStringLiteral("Fontsize")), QStringLiteral("24"));
}

QTEST_GUILESS_MAIN(TestStore)
#include "tst_store.moc"
