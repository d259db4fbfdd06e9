// SPDX-License-Identifier: MIT
// The settings store's safe replace: the lock, the scratch file, its reading back, the rename and the
// flush, against failing writes, killed writers, small and full disks, links and file systems
// without modes.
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

class TestSettingsReplace : public StoreTest
{
    Q_OBJECT
private slots:
    void unwritableStoreRaises();
    void writerKilledMidWriteLeavesCompleteStore();
    void lockThatCannotBeHadIsAFailedWrite_data();
    void lockThatCannotBeHadIsAFailedWrite();
    void flushThatFailsFailsTheWrite();
    void storeThatIsALinkStaysOne();
    void storeKeepsItsPermissions();
    void quickChangesAreEachReadBack();
    void nearlyFullDiskNeverReplacesTheStore_data();
    void nearlyFullDiskNeverReplacesTheStore();
    void storeGoneWhileRunningIsWrittenWhole_data();
    void storeGoneWhileRunningIsWrittenWhole();
    void interruptedWritesLeaveNothingAfterTheNext();
    void fileSystemWithoutModesKeepsEveryValue();
};

void TestSettingsReplace::unwritableStoreRaises()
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

namespace {

const QStringList StoreNames = {"RESET", "BColor", "Extern", "Pic", "Fontsize", "statusbar", "stayontop", "TColor", "textborder"};

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

void TestSettingsReplace::writerKilledMidWriteLeavesCompleteStore()
{
    for (const QString &name : StoreNames)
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
        for (const QString &name : StoreNames) {
            const QString value = Dop1::ReadSetting(name);
            QVERIFY2(value != QLatin1String("0") && !value.isEmpty(), qPrintable(name + QStringLiteral(" lost")));
        }
    }
    // The next write, as the next start makes one, leaves nothing of the killed ones beside the store.
    Dop1::WriteSetting(QStringLiteral("stayontop"), QStringLiteral("1"));
    QCOMPARE(entriesOf(m_dir->filePath(QStringLiteral("Varnholt"))), QStringList{QStringLiteral("VarnholtTickora 1.0.conf")});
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
void TestSettingsReplace::lockThatCannotBeHadIsAFailedWrite_data()
{
    QTest::addColumn<QString>("lock");
    QTest::addColumn<bool>("folderWritable");
    QTest::addColumn<bool>("stored");
    QTest::newRow("folder with the lock's name") << "folder" << true << false;
    QTest::newRow("fresh lock with unreadable contents") << "garbage" << true << false;
    QTest::newRow("ended process's lock in a folder the user cannot write") << "ended" << false << false;
    QTest::newRow("ended process's lock is broken") << "ended" << true << true;
    // Made seconds ago, and its writer killed before it wrote whose it is.
    QTest::newRow("empty lock is broken") << "empty" << true << true;
}

void TestSettingsReplace::lockThatCannotBeHadIsAFailedWrite()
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
                                    : lock == QLatin1String("ended") ? lockOfAnEndedProcess()
                                                                     : QByteArray();
        QVERIFY(lock == QLatin1String("empty") || !contents.isEmpty());
        QFile file(lockPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
        // An ended holder's lock is old as well; QLockFile takes a lock of unreadable contents
        // for held for half a minute.
        if (lock == QLatin1String("ended"))
            file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
        if (lock == QLatin1String("empty"))
            file.setFileTime(QDateTime::currentDateTime().addSecs(-2), QFileDevice::FileModificationTime);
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

// A disk may tell of a lost write only when the data is flushed: a store renamed into place
// unflushed, or whose flush failed, may be empty after a power cut though the write was reported
// done. The write runs in a process of its own whose every flush fails.
void TestSettingsReplace::flushThatFailsFailsTheWrite()
{
    Dop1::WriteSetting(QStringLiteral("Pic"), QStringLiteral("2"));
    QProcess writer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(FAILING_FLUSH));
    writer.setProcessEnvironment(environment);
    writer.start(QStringLiteral(STORE_WRITER), {m_dir->path(), QStringLiteral("Pic"), QStringLiteral("5")});
    QVERIFY(writer.waitForFinished(20000));
    QVERIFY2(writer.readAllStandardError().contains("failing_flush: a flush refused"), "the writer ran without the failing flushes");
    QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
    QCOMPARE(writer.exitCode(), 1);
    QCOMPARE(writer.readAllStandardOutput().trimmed(), QByteArray("Failed to set data for 'Pic'"));
    QCOMPARE(Dop1::ReadSetting(QStringLiteral("Pic")), QStringLiteral("2"));
    QCOMPARE(entriesOf(m_dir->filePath(QStringLiteral("Varnholt"))), QStringList{QStringLiteral("VarnholtTickora 1.0.conf")});
}

// Kept configuration files are often links into a folder of their own: a write replaces the
// file the link leads to, and the link stays.
void TestSettingsReplace::storeThatIsALinkStaysOne()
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

// A store the user has made private stays private when a write replaces it.
void TestSettingsReplace::storeKeepsItsPermissions()
{
    Dop1::WriteSetting(QStringLiteral("Pic"), QStringLiteral("1"));
    const auto mine = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QVERIFY(QFile::setPermissions(storeFile(), mine));
    Dop1::WriteSetting(QStringLiteral("Pic"), QStringLiteral("2"));
    QCOMPARE(Dop1::ReadSetting(QStringLiteral("Pic")), QStringLiteral("2"));
    QCOMPARE(QFileInfo(storeFile()).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
             mine);
}

// A switch flipped over and over keeps the store's size; each read must see the write before
// it, also where writes come within the same millisecond (a store in memory, where there is one).
void TestSettingsReplace::quickChangesAreEachReadBack()
{
    const QString memory = QStringLiteral("/dev/shm");
    QTemporaryDir fast(QFileInfo(memory).isWritable() ? memory + QStringLiteral("/tst_settingsreplace-XXXXXX") : QString());
    QVERIFY(fast.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(fast.path()));
    for (int i = 0; i < 200; ++i) {
        const QString value = i % 2 ? QStringLiteral("1") : QStringLiteral("0");
        Dop1::WriteSetting(QStringLiteral("statusbar"), value);
        QCOMPARE(Dop1::ReadSetting(QStringLiteral("statusbar")), value);
    }
}

namespace {

// Mounting changes the machine the tests run on (a loop device, a FUSE daemon): only a run that
// asks for it mounts, as scripts/test does; a package build does not.
bool mountsAsked()
{
    return qgetenv("TICKORA_MOUNT_TESTS") == "1";
}

constexpr char NotAskedToMount[] = "mounts a file system: runs only with TICKORA_MOUNT_TESTS=1, as scripts/test sets";

// A small file system of its own, mounted on a folder of the test's for the object's lifetime:
// a tmpfs of 64 KiB counting its room in 4 KiB pages, or an ext4 image of 128 KiB counting it
// in 1 KiB blocks, whose folders also take blocks as they grow. Mounting takes root, an image a loop
// device as well; where either is missing, the tests that need one are skipped.
class SmallDisk
{
public:
    SmallDisk(const QString &kind, const QString &at) : m_at(QFile::encodeName(at))
    {
        if (kind == QLatin1String("tmpfs")) {
            m_mounted = ::mount("tmpfs", m_at.constData(), "tmpfs", 0, "size=64k,mode=0700") == 0;
            return;
        }
        const QString image = at + QStringLiteral(".img");
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(128 * 1024))
            return;
        file.close();
        m_mounted = QProcess::execute(QStringLiteral("mkfs.ext4"), {"-q", "-F", "-b", "1024", "-m", "0", "-N", "64", "-O",
                                                                     "^has_journal,^resize_inode", image}) == 0
            && QProcess::execute(QStringLiteral("mount"), {"-o", "loop", image, at}) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(m_at.constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }

    qint64 unit() const
    {
        struct statvfs st;
        return ::statvfs(m_at.constData(), &st) == 0 ? qint64(st.f_bsize) : 0;
    }

    qint64 freeUnits() const
    {
        struct statvfs st;
        return ::statvfs(m_at.constData(), &st) == 0 ? qint64(st.f_bavail) : -1;
    }

    // Fills the disk with a file of its own, then gives back exactly the given number of units.
    bool leaveFree(int units)
    {
        const int fd = ::open(m_at + "/filler", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const QByteArray block(int(unit()), 'f');
        qint64 size = 0;
        ssize_t n = 0;
        bool full = false;
        // ext4 holds back room for blocks it has not placed yet and gives it back once the file
        // is on the disk: a disk is full only when a write after a sync still finds no room.
        for (int round = 0; round < 8; ++round) {
            while ((n = ::write(fd, block.constData(), size_t(block.size()))) > 0)
                size += n;
            full = n < 0 && errno == ENOSPC;
            if (!full || ::fsync(fd) != 0 || freeUnits() <= units)
                break;
        }
        // What a file gives back in blocks of its own is known only once they are freed: one
        // unit at a time until the disk has the room asked for.
        while (full && freeUnits() < units && size > 0) {
            size -= qMin(size, unit());
            if (::ftruncate(fd, size) != 0 || ::fsync(fd) != 0)
                break;
        }
        // A block the file system keeps for its own bookkeeping may still count as free on a disk
        // where no byte more can be written: that disk has no room at all.
        const bool noByteMore = units == 0 && full && ::fsync(fd) == 0 && ::write(fd, "f", 1) < 0 && errno == ENOSPC;
        ::close(fd);
        return full && (freeUnits() == units || noByteMore);
    }

private:
    QByteArray m_at;
    bool m_mounted = false;
};

// What a store's text holds, read from a copy under a name QSettings has never seen, so that
// nothing it remembers of the store stands in for what is on the disk.
QMap<QString, QString> parsed(const QByteArray &text)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("copy.conf"));
    QFile file(copy);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return {};
    file.close();
    QSettings store(copy, QSettings::IniFormat);
    QMap<QString, QString> values;
    const QStringList keys = store.allKeys();
    for (const QString &key : keys)
        values.insert(key, store.value(key).toString());
    return values;
}

} // namespace

// Whichever step of a write runs out of room, the store stays as it was and the write fails as
// any other; with room enough it is replaced whole. The store spans three pages, so a write can
// also be cut off part of the way.
void TestSettingsReplace::nearlyFullDiskNeverReplacesTheStore_data()
{
    if (!mountsAsked())
        QSKIP(NotAskedToMount);
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("freeUnits");
    QTest::addColumn<QString>("outcome");
    // A tmpfs runs out of room only at the writes into a file; an ext4 also when a folder grows
    // (the private folder, its files, the rename), and keeps blocks of its own.
    const QList<QPair<QString, int>> kinds = {{"tmpfs", 10}, {"ext4", 40}};
    for (const auto &[kind, enough] : kinds) {
        QTest::addRow("%s, no room at all", qPrintable(kind)) << kind << 0 << "fails";
        for (int units = 1; units < enough; ++units)
            QTest::addRow("%s, %d units free", qPrintable(kind), units) << kind << units << "either";
        QTest::addRow("%s, room enough", qPrintable(kind)) << kind << enough << "stored";
    }
}

void TestSettingsReplace::nearlyFullDiskNeverReplacesTheStore()
{
    QFETCH(QString, kind);
    QFETCH(int, freeUnits);
    QFETCH(QString, outcome);
    const QString disk = m_dir->filePath(QStringLiteral("disk"));
    QVERIFY(QDir().mkpath(disk));
    SmallDisk small(kind, disk);
    if (!small.mounted())
        QSKIP("mounting a small file system is not permitted here");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(disk));
    const QString longPath = QStringLiteral("/pictures/") + QString(9000, QLatin1Char('p')) + QStringLiteral(".bmp");
    QMap<QString, QString> old;
    for (const QString &name : StoreNames) {
        old.insert(name, name == QLatin1String("Extern") ? longPath : QStringLiteral("7"));
        Dop1::WriteSetting(name, old.value(name));
    }
    const QString folder = disk + QStringLiteral("/Varnholt");
    const QString file = folder + QStringLiteral("/VarnholtTickora 1.0.conf");
    const QByteArray before = contentsOf(file);
    QVERIFY(before.size() > 8192);
    QVERIFY2(small.leaveFree(freeUnits), "the disk could not be filled to the unit");

    bool reported = false;
    try {
        Dop1::WriteSetting(QStringLiteral("Pic"), QStringLiteral("5"));
    } catch (const StoreError &error) {
        QCOMPARE(error.message(), QStringLiteral("Failed to set data for 'Pic'"));
        reported = true;
    }
    const QByteArray after = contentsOf(file);
    if (outcome == QLatin1String("fails"))
        QVERIFY2(reported, "a write with no room at all was taken for done");
    if (outcome == QLatin1String("stored"))
        QVERIFY2(!reported, "a write with room enough failed");
    if (reported) {
        QCOMPARE(after, before);
    } else {
        QMap<QString, QString> expected = old;
        expected.insert(QStringLiteral("Pic"), QStringLiteral("5"));
        QCOMPARE(parsed(after), expected);
    }
    QCOMPARE(entriesOf(folder), QStringList{QStringLiteral("VarnholtTickora 1.0.conf")});
}

// A store that goes away under the running program is written whole at the next change, from
// what the program last found in it or put there: one change must not become the only value
// left, which the next start would take for a first run.
void TestSettingsReplace::storeGoneWhileRunningIsWrittenWhole_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("changedFirst");
    QTest::newRow("folder removed after the start's reads") << "folder" << false;
    QTest::newRow("folder removed after a change") << "folder" << true;
    QTest::newRow("replaced by a link loop after a change") << "loop" << true;
    QTest::newRow("replaced by a link leading nowhere after the start's reads") << "dangling" << false;
}

void TestSettingsReplace::storeGoneWhileRunningIsWrittenWhole()
{
    QFETCH(QString, fault);
    QFETCH(bool, changedFirst);
    // The store an earlier run left, read as the start reads it.
    const QString folder = m_dir->filePath(QStringLiteral("Varnholt"));
    QVERIFY(QDir().mkpath(folder));
    QFile earlier(storeFile());
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("[General]\nRESET=NO\nBColor=65280\nExtern=/home/me/sky.bmp\nPic=7\nFontsize=30\nstatusbar=1\n"
                  "stayontop=0\nTColor=255\ntextborder=0\nPosition=\"300,200\"\n");
    earlier.close();
    QMap<QString, QString> values = {{"RESET", "NO"}, {"BColor", "65280"}, {"Extern", "/home/me/sky.bmp"}, {"Pic", "7"},
                                     {"Fontsize", "30"}, {"statusbar", "1"}, {"stayontop", "0"}, {"TColor", "255"},
                                     {"textborder", "0"}, {"Position", "300,200"}};
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        QCOMPARE(Dop1::ReadSetting(it.key()), it.value());
    if (changedFirst) {
        Dop1::WriteSetting(QStringLiteral("Pic"), QStringLiteral("4"));
        values.insert(QStringLiteral("Pic"), QStringLiteral("4"));
    }

    if (fault == QLatin1String("folder")) {
        QVERIFY(QDir(folder).removeRecursively());
    } else {
        QVERIFY(QFile::remove(storeFile()));
        const QString other = m_dir->filePath(fault == QLatin1String("loop") ? QStringLiteral("Varnholt/other")
                                                                             : QStringLiteral("gone.conf"));
        QVERIFY(QFile::link(other, storeFile()));
        if (fault == QLatin1String("loop"))
            QVERIFY(QFile::link(storeFile(), other));
    }
    Dop1::WriteSetting(QStringLiteral("TColor"), QStringLiteral("128"));
    values.insert(QStringLiteral("TColor"), QStringLiteral("128"));
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        QCOMPARE(Dop1::ReadSetting(it.key()), it.value());
}

// A writer killed mid-write leaves its private folder and its lock; the next write (every start
// makes one) clears them away, and nothing else.
void TestSettingsReplace::interruptedWritesLeaveNothingAfterTheNext()
{
    Dop1::WriteSetting(QStringLiteral("Pic"), QStringLiteral("2"));
    const QString folder = m_dir->filePath(QStringLiteral("Varnholt"));
    const QByteArray store = contentsOf(storeFile());
    for (const QString &name : {QStringLiteral(".tickora-a1B2c3"), QStringLiteral(".tickora-ZZZZZZ")}) {
        QDir scratch(folder + QLatin1Char('/') + name);
        QVERIFY(QDir().mkpath(scratch.path()));
        for (const QString &file : {QStringLiteral("VarnholtTickora 1.0.conf"), QStringLiteral("VarnholtTickora 1.0.conf.lock"),
                                    QStringLiteral("VarnholtTickora 1.0.conf.Xy12Ab")}) {
            QFile leftover(scratch.filePath(file));
            QVERIFY(leftover.open(QIODevice::WriteOnly));
            leftover.write(store);
        }
    }
    QFile lock(storeFile() + QStringLiteral(".lock"));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.write(lockOfAnEndedProcess());
    lock.close();
    // Folders of other names are not the program's to remove, though they begin alike: shorter
    // and longer ones than a private folder's name.
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/.tickora-notes")));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/.tickora-backups")));

    Dop1::WriteSetting(QStringLiteral("stayontop"), QStringLiteral("1"));
    QCOMPARE(entriesOf(folder), (QStringList{QStringLiteral(".tickora-backups"), QStringLiteral(".tickora-notes"),
                                             QStringLiteral("VarnholtTickora 1.0.conf")}));
    QCOMPARE(Dop1::ReadSetting(QStringLiteral("Pic")), QStringLiteral("2"));
}

namespace {

// A FAT file system through FUSE (Debian's fusefat over an image made by mkfs.vfat), mounted on a
// folder of the test's for the object's lifetime. It keeps no modes: every file has the one it
// gives, and a change of mode fails.
class FatDisk
{
public:
    explicit FatDisk(const QString &at) : m_at(at)
    {
        const QString image = at + QStringLiteral(".img");
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(8 * 1024 * 1024)) {
            m_error = QStringLiteral("no room for the image");
            return;
        }
        file.close();
        if (!run(QStringLiteral("mkfs.vfat"), {image}) || !run(QStringLiteral("fusefat"), {"-o", "rw+", image, at}))
            return;
        struct statfs st;
        m_mounted = ::statfs(QFile::encodeName(at).constData(), &st) == 0 && st.f_type == FuseMagic;
        if (!m_mounted)
            m_error = QStringLiteral("no FUSE file system at the mount point");
    }
    ~FatDisk()
    {
        if (!m_mounted)
            return;
        // FUSE 2's tool, or FUSE 3's where that is installed instead.
        for (const QString &tool : {QStringLiteral("fusermount"), QStringLiteral("fusermount3")}) {
            if (QProcess::execute(tool, {"-u", "-z", m_at}) == 0)
                return;
        }
        ::umount2(QFile::encodeName(m_at).constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    QString error() const { return m_error; }

    // Whatever this machine lacks for it: the tools (scripts/setup.sh installs them) or FUSE.
    static QString missing()
    {
        for (const QString &tool : {QStringLiteral("mkfs.vfat"), QStringLiteral("fusefat")}) {
            if (QStandardPaths::findExecutable(tool).isEmpty()
                && QStandardPaths::findExecutable(tool, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")}).isEmpty())
                return tool;
        }
        return QString();
    }

private:
    static constexpr long FuseMagic = 0x65735546;

    bool run(const QString &tool, const QStringList &arguments)
    {
        QProcess process;
        process.start(tool, arguments);
        if (process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
            return true;
        m_error = tool + QStringLiteral(": ") + QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        return false;
    }

    QString m_at;
    bool m_mounted = false;
    QString m_error;
};

} // namespace

// A store on a file system that cannot keep a mode (FAT, exFAT, NTFS through FUSE): every write
// goes through, the first and those that replace the store, with the mode the file system gives.
void TestSettingsReplace::fileSystemWithoutModesKeepsEveryValue()
{
    if (!mountsAsked())
        QSKIP(NotAskedToMount);
    if (!QFileInfo::exists(QStringLiteral("/dev/fuse")))
        QSKIP("no /dev/fuse: FUSE cannot work here");
    const QString tool = FatDisk::missing();
    if (!tool.isEmpty())
        QFAIL(qPrintable(tool + QStringLiteral(" is missing: scripts/setup.sh installs it")));
    const QString at = m_dir->filePath(QStringLiteral("fat"));
    QVERIFY(QDir().mkpath(at));
    FatDisk fat(at);
    if (!fat.mounted())
        QSKIP(qPrintable(QStringLiteral("FUSE cannot mount here: ") + fat.error()));
    QFile probe(at + QStringLiteral("/probe"));
    QVERIFY(probe.open(QIODevice::WriteOnly));
    probe.close();
    QVERIFY2(::chmod(QFile::encodeName(probe.fileName()).constData(), 0600) != 0, "the disk keeps modes after all");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(at));

    QMap<QString, QString> values = {{"RESET", "NO"}, {"BColor", "8388863"}, {"Extern", ""}, {"Pic", "0"},
                                     {"Fontsize", "20"}, {"statusbar", "0"}, {"stayontop", "1"},
                                     {"TColor", "8388608"}, {"textborder", "1"}};
    const QMap<QString, QString> changes = {{"Pic", "5"}, {"Extern", "/media/pictures/sky.bmp"}, {"Fontsize", "24"}};
    try {
        QList<QPair<QString, QString>> firstRun;
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            firstRun.append({it.key(), it.value()});
        Dop1::WriteSettings(firstRun);
        for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
            Dop1::WriteSetting(it.key(), it.value());
            values.insert(it.key(), it.value());
        }
    } catch (const StoreError &error) {
        QFAIL(qPrintable(error.message()));
    }
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        QCOMPARE(Dop1::ReadSetting(it.key()), it.value());
    QCOMPARE(entriesOf(at + QStringLiteral("/Varnholt")), QStringList{QStringLiteral("VarnholtTickora 1.0.conf")});
}


QTEST_GUILESS_MAIN(TestSettingsReplace)
#include "tst_settingsreplace.moc"
