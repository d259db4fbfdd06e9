// SPDX-License-Identifier: MIT
// The picture file's cache: what it holds of a file, when it reads the file again, and that no
// path holds it up.
#include "clock/bitmapfile.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class TestBitmapFile : public QObject
{
    Q_OBJECT
private slots:
    void bitmapCacheRejectsNonBitmapsAndSeesChanges();
    void clearedBitmapCacheReadsTheUnchangedFileAgain();
    void bitmapCacheHoldsOnlyTheDrawableCorner_data();
    void bitmapCacheHoldsOnlyTheDrawableCorner();
    void bitmapCacheReadsAgainForALargerWindow();
    void bitmapCacheNeverBlocks_data();
    void bitmapCacheNeverBlocks();
};

void TestBitmapFile::bitmapCacheRejectsNonBitmapsAndSeesChanges()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bg.bmp"));
    BitmapFileCache cache;
    const QSize window(200, 160);

    QImage blue(10, 10, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    QVERIFY(blue.save(path, "BMP"));
    QCOMPARE(cache.load(path, window).size(), QSize(10, 10));
    QCOMPARE(cache.load(path, window).pixelColor(0, 0), QColor(Qt::blue));

    // The same name with other content shows at the next load.
    QImage green(12, 8, QImage::Format_RGB32);
    green.fill(Qt::green);
    QVERIFY(green.save(path, "BMP"));
    QCOMPARE(cache.load(path, window).size(), QSize(12, 8));

    // A PNG under a .bmp name is no Windows bitmap: drawn like a missing file.
    QVERIFY(green.save(path, "PNG"));
    QVERIFY(cache.load(path, window).isNull());

    // A truncated bitmap and a header claiming enormous dimensions decode to nothing.
    QVERIFY(blue.save(path, "BMP"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    f.resize(40);
    f.close();
    QVERIFY(cache.load(path, window).isNull());
    bytes.replace(18, 8, QByteArray::fromHex("ffffff7fffffff7f"));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    QVERIFY(cache.load(path, window).isNull());

    QVERIFY(cache.load(dir.filePath(QStringLiteral("missing.bmp")), window).isNull());
}

// A picture larger than the window is held only as far as the window reaches from its
// top-left corner: its last drawable pixel is there, nothing past it.
void TestBitmapFile::bitmapCacheHoldsOnlyTheDrawableCorner_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("held");
    QTest::newRow("larger both ways") << QSize(640, 480) << QSize(200, 160);
    QTest::newRow("wider only") << QSize(300, 100) << QSize(200, 100);
    QTest::newRow("taller only") << QSize(120, 400) << QSize(120, 160);
    QTest::newRow("the window's size") << QSize(200, 160) << QSize(200, 160);
    QTest::newRow("smaller, held whole") << QSize(10, 10) << QSize(10, 10);
}

void TestBitmapFile::bitmapCacheHoldsOnlyTheDrawableCorner()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, held);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bg.bmp"));
    QImage source(picture, QImage::Format_RGB32);
    source.fill(Qt::blue);
    source.setPixelColor(held.width() - 1, held.height() - 1, Qt::red);
    QVERIFY(source.save(path, "BMP"));

    BitmapFileCache cache;
    const QImage &image = cache.load(path, QSize(200, 160));
    QCOMPARE(image.size(), held);
    QCOMPARE(image.pixelColor(0, 0), QColor(Qt::blue));
    QCOMPARE(image.pixelColor(held.width() - 1, held.height() - 1), QColor(Qt::red));
}

void TestBitmapFile::bitmapCacheReadsAgainForALargerWindow()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bg.bmp"));
    QImage source(400, 300, QImage::Format_RGB32);
    source.fill(Qt::green);
    QVERIFY(source.save(path, "BMP"));
    BitmapFileCache cache;
    QCOMPARE(cache.load(path, QSize(200, 160)).size(), QSize(200, 160));
    QCOMPARE(cache.load(path, QSize(260, 220)).size(), QSize(260, 220));
    QCOMPARE(cache.load(path, QSize(100, 80)).size(), QSize(100, 80));
}

// Whatever the path names, a load returns at once with nothing to draw; a FIFO must not be
// opened in a way that waits for a writer.
void TestBitmapFile::bitmapCacheNeverBlocks_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("link to a FIFO") << "link";
}

void TestBitmapFile::bitmapCacheNeverBlocks()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QString path = fifo;
    if (kind == QLatin1String("link")) {
        path = dir.filePath(QStringLiteral("bg.bmp"));
        QVERIFY(QFile::link(fifo, path));
    }

    BitmapFileCache cache;
    std::atomic<bool> done{false};
    bool held = true;
    std::thread loader([&] {
        held = !cache.load(path, QSize(200, 160)).isNull();
        done = true;
    });
    const auto setFree = qScopeGuard([&] {
        // A load stuck in its open is let go by a writer, so that a failure ends the test
        // instead of hanging it.
        if (!done) {
            const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
        }
        loader.join();
    });
    QTRY_VERIFY_WITH_TIMEOUT(done, 5000);
    QVERIFY(!held);
}

// Cleared while the clock is closed to the tray: shown again with the file unchanged, the
// picture is read afresh, not taken for the one already held.
void TestBitmapFile::clearedBitmapCacheReadsTheUnchangedFileAgain()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bg.bmp"));
    QImage blue(10, 10, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    QVERIFY(blue.save(path, "BMP"));
    BitmapFileCache cache;
    QCOMPARE(cache.load(path, QSize(200, 160)).size(), QSize(10, 10));
    cache.clear();
    const QImage &again = cache.load(path, QSize(200, 160));
    QCOMPARE(again.size(), QSize(10, 10));
    QCOMPARE(again.pixelColor(9, 9), QColor(Qt::blue));
}

QTEST_MAIN(TestBitmapFile)
#include "tst_bitmapfile.moc"
