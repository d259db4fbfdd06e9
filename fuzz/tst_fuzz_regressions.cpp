// SPDX-License-Identifier: MIT
// Replays the seed corpora and every input the fuzzers ever found trouble with.
#include "checks.h"

#include <QDirIterator>
#include <QtTest>

// Runs stored inputs through the same checks the fuzz targets use, as ordinary test rows.
// replay_data() makes one row per file, holding the target's name and the path, and replay() reads
// the file and fails that row alone if a property is broken.
class TestFuzzRegressions : public QObject
{
    Q_OBJECT
private slots:
    void replay_data();
    void replay();
};

void TestFuzzRegressions::replay_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("file");
    for (const char *dir : {"corpus", "regressions"}) {
        for (const char *target : {"conversion", "bitmap"}) {
            // Only files directly in the directory are taken; one that is missing or empty adds no
            // rows.
            QDirIterator it(QStringLiteral(FUZZ_DIR "/%1/%2").arg(QLatin1String(dir), QLatin1String(target)), QDir::Files);
            while (it.hasNext()) {
                const QString file = it.next();
                // The row's name, such as "corpus/bitmap/" and the file name, tells which input
                // failed.
                QTest::newRow(qPrintable(QStringLiteral("%1/%2/%3").arg(QLatin1String(dir), QLatin1String(target), it.fileName())))
                    << QString::fromLatin1(target) << file;
            }
        }
    }
}

void TestFuzzRegressions::replay()
{
    QFETCH(QString, target);
    QFETCH(QString, file);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray data = f.readAll();
    // Whatever is not "conversion" goes to the bitmap check, so a new target needs a branch here
    // as well as its name in replay_data().
    const QString problem = target == QLatin1String("conversion") ? fuzzcheck::ConversionProblem(data)
                                                                   : fuzzcheck::BitmapProblem(data);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

QTEST_GUILESS_MAIN(TestFuzzRegressions)
#include "tst_fuzz_regressions.moc"
