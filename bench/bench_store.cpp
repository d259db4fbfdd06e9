// SPDX-License-Identifier: MIT
// Benchmark: a start's read of the store, one change, and the whole start-up load, with the store
// holding the program's values alone, among 50 MB of junk lines, or among 200 000 other names.
#include "settings/settingsfile.h"
#include "settings/settingsreplace.h"
#include "settings/unit1.h"
#include "tests/desktop/desktopstandin.h"
#include "clock/unit3.h"

#include <QDialog>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

namespace {

const QByteArray Values = "RESET=NO\nBColor=8388863\nExtern=\nPic=0\nFontsize=20\nstatusbar=0\nstayontop=1\n"
                          "TColor=8388608\ntextborder=1\n";

} // namespace

class BenchStore : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("Varnholt"))));
        write(QStringLiteral("values"), "[General]\n" + Values);
        QByteArray junk;
        for (int i = 0; junk.size() < 25 * 1000 * 1000; ++i)
            junk += "junk line " + QByteArray::number(i) + " = some text, \"quoted\" and more of it\n";
        write(QStringLiteral("junk"), "[General]\n" + junk + Values + junk);
        QByteArray keys;
        for (int i = 0; i < 200000; ++i) {
            keys += "key" + QByteArray::number(i) + '=' + QByteArray::number(i) + '\n';
            if (i == 100000)
                keys += Values;
        }
        write(QStringLiteral("keys"), "[General]\n" + keys);
    }

    void read_data() { stores(); }
    // What a start reads before its first clock.
    void read()
    {
        QFETCH(QString, store);
        useStore(store);
        QBENCHMARK {
            const Dop1::StoredValues values = Dop1::ReadSettings();
            Q_UNUSED(values);
        }
    }

    void change_data() { stores(); }
    // One change of the user's, the store as the start found it.
    void change()
    {
        QFETCH(QString, store);
        QBENCHMARK {
            useStore(store);
            Dop1::WriteSetting(QStringLiteral("Pic"), QStringLiteral("3"));
        }
    }

    void startupLoad_data() { stores(); }
    // The settings window made and its load run: the store read, its missing values stored, the
    // controls filled and their values stored back.
    void startupLoad()
    {
        QFETCH(QString, store);
        QBENCHMARK {
            useStore(store);
            QDialog about;
            DesktopStandIn desktop;
            TForm3 clock(desktop);
            TForm1 settings(about, clock, desktop);
            settings.Timer1Timer();
        }
    }

private:
    void stores()
    {
        QTest::addColumn<QString>("store");
        QTest::newRow("the program's values alone") << QStringLiteral("values");
        QTest::newRow("among 50 MB of junk lines") << QStringLiteral("junk");
        QTest::newRow("among 200 000 other names") << QStringLiteral("keys");
    }

    void write(const QString &name, const QByteArray &text)
    {
        QFile file(m_dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(text), text.size());
    }

    // The prepared file as the store, by a second name: a write puts a new file in its place and
    // leaves the prepared one as it was.
    void useStore(const QString &name)
    {
        const QByteArray store = QFile::encodeName(Dop1::StorePath());
        ::unlink(store.constData());
        if (::link(QFile::encodeName(m_dir.filePath(name)).constData(), store.constData()) != 0)
            qFatal("the store cannot be prepared");
    }

    QTemporaryDir m_dir;
};

QTEST_MAIN(BenchStore)
#include "bench_store.moc"
