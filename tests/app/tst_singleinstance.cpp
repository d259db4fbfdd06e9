// SPDX-License-Identifier: MIT
// The single-instance lock: where it may lie, and that a second holder is refused.
#include "app/singleinstance.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

class TestSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void lockLiesInAPrivateFolder_data();
    void lockLiesInAPrivateFolder();

private:
    // A folder that is not private: writable by everybody, and as root somebody else's too.
    static void openToOthers(const QString &folder)
    {
        QDir().mkpath(folder);
        ::chmod(QFile::encodeName(folder).constData(), 0777);
        if (::getuid() == 0)
            QVERIFY(::chown(QFile::encodeName(folder).constData(), 65534, 65534) == 0);
    }

    QTemporaryDir *m_dir = nullptr;
};

void TestSingleInstance::init()
{
    m_dir = new QTemporaryDir;
    // Like /tmp: everybody may write in the temporary folder.
    const QString tmp = m_dir->filePath(QStringLiteral("tmp"));
    QDir().mkpath(tmp);
    ::chmod(QFile::encodeName(tmp).constData(), 01777);
    qputenv("TMPDIR", QFile::encodeName(tmp));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("cache"))));
}

void TestSingleInstance::cleanup()
{
    qunsetenv("XDG_RUNTIME_DIR");
    delete m_dir;
}

void TestSingleInstance::lockLiesInAPrivateFolder_data()
{
    QTest::addColumn<QString>("runtime");   // "unset" or a folder name under the test folder
    QTest::addColumn<QString>("access");    // who besides the user may write the runtime folder
    QTest::addColumn<bool>("tmpTaken");     // our temporary folder exists, open to others
    QTest::addColumn<QString>("rejected");  // a folder the lock must not lie in
    QTest::newRow("private runtime folder") << "runtime" << "nobody" << false << "";
    QTest::newRow("runtime folder unset") << "unset" << "nobody" << false << "tmp";
    QTest::newRow("runtime folder missing") << "missing" << "nobody" << false << "missing";
    QTest::newRow("runtime folder open to others") << "runtime" << "others" << false << "runtime";
    // A member of the group could take the lock first and block every start.
    QTest::newRow("runtime folder writable by its group") << "runtime" << "group" << false << "runtime";
    QTest::newRow("temporary folder taken by someone else") << "unset" << "nobody" << true
                                                            << QStringLiteral("tmp/varnholt-tickora-%1").arg(::getuid());
}

void TestSingleInstance::lockLiesInAPrivateFolder()
{
    QFETCH(QString, runtime);
    QFETCH(QString, access);
    QFETCH(bool, tmpTaken);
    QFETCH(QString, rejected);
    if (runtime == QLatin1String("unset")) {
        qunsetenv("XDG_RUNTIME_DIR");
    } else {
        const QString folder = m_dir->filePath(runtime);
        if (runtime == QLatin1String("runtime")) {
            QDir().mkpath(folder);
            ::chmod(QFile::encodeName(folder).constData(), 0700);
        }
        if (access == QLatin1String("others"))
            openToOthers(folder);
        else if (access == QLatin1String("group"))
            ::chmod(QFile::encodeName(folder).constData(), 0770);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
    }
    if (tmpTaken)
        openToOthers(m_dir->filePath(QStringLiteral("tmp/varnholt-tickora-%1").arg(::getuid())));

    auto first = std::make_unique<SingleInstanceLock>();
    QVERIFY(first->acquire());
    QVERIFY(!first->path().isEmpty());
    const QString folder = QFileInfo(first->path()).path();
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(folder).constData(), &st), 0);
    QCOMPARE(st.st_uid, ::getuid());
    QCOMPARE(st.st_mode & 022, 0u);
    if (!rejected.isEmpty())
        QVERIFY2(folder != m_dir->filePath(rejected), qPrintable(folder));

    // A second copy is refused; once the first is gone (however it ended), the next starts.
    SingleInstanceLock second;
    QVERIFY(!second.acquire());
    first.reset();
    SingleInstanceLock third;
    QVERIFY(third.acquire());
    QCOMPARE(third.path(), QFileInfo(folder, QFileInfo(third.path()).fileName()).filePath());
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
