// SPDX-License-Identifier: MIT
// The built-in pictures: seven distinct backgrounds, each sharp (2x) picture the ordinary one at
// twice the pixels; the icon and the button glyphs are there at every size.
#include "resources/art.h"

#include <QtTest>

namespace {

// Mean difference per colour channel, 0..255, between two images of one size.
double meanDifference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            sum += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * x.width() * x.height());
}

} // namespace

class TestArt : public QObject
{
    Q_OBJECT
private slots:
    void sharpPictureIsTheSamePicture_data();
    void sharpPictureIsTheSamePicture();
    void iconHasEverySize();
    void buttonGlyphIsThere_data();
    void buttonGlyphIsThere();
    void builtInBackgroundsAreDistinct();
};

void TestArt::sharpPictureIsTheSamePicture_data()
{
    QTest::addColumn<QImage>("ordinary");
    QTest::addColumn<QImage>("sharp");
    const char *names[] = {"Presk", "Dorell", "Haskin", "Lumira", "Nestra", "Torvik", "Ulvo"};
    // Fractional scalings too: the small set blown up to 1.25 or 1.5 times is blurred.
    for (const qreal ratio : {1.25, 1.5, 2.0}) {
        for (int i = 0; i < 7; ++i)
            QTest::addRow("%s at %gx", names[i], ratio) << BuiltInBackground(i, 1) << BuiltInBackground(i, ratio);
        QTest::addRow("pocket watch at %gx", ratio) << PocketWatchPicture(1) << PocketWatchPicture(ratio);
    }
}

void TestArt::sharpPictureIsTheSamePicture()
{
    QFETCH(QImage, ordinary);
    QFETCH(QImage, sharp);
    QVERIFY(!ordinary.isNull());
    QCOMPARE(ordinary.devicePixelRatio(), 1.0);
    QCOMPARE(sharp.devicePixelRatio(), 2.0);
    // Same size on screen: twice the pixels at twice the ratio.
    QCOMPARE(sharp.size(), ordinary.size() * 2);
    QCOMPARE(sharp.deviceIndependentSize(), QSizeF(ordinary.size()));
    // Halved, it looks like the ordinary one (edges differ a little by their smoothing).
    const QImage halved = sharp.scaled(ordinary.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double difference = meanDifference(halved, ordinary);
    QVERIFY2(difference < 6, qPrintable(QString::number(difference)));
}

void TestArt::iconHasEverySize()
{
    const QIcon icon = ApplicationIcon();
    for (int size : {16, 22, 24, 32, 48, 64}) {
        const QPixmap pixmap = icon.pixmap(QSize(size, size), 1.0);
        QCOMPARE(pixmap.size(), QSize(size, size));
    }
    // A sharp 16-pixel icon is the 32-pixel picture, not the 16 blown up.
    const QPixmap sharp = icon.pixmap(QSize(16, 16), 2.0);
    QCOMPARE(sharp.size(), QSize(32, 32));
    const double difference = meanDifference(sharp.toImage(), QImage(QStringLiteral(":/tickora-32.png")));
    QVERIFY2(difference < 1, qPrintable(QString::number(difference)));
}

void TestArt::buttonGlyphIsThere_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("Clock button") << "ok";
    QTest::newRow("Exit button") << "close";
    QTest::newRow("Info button") << "help";
}

void TestArt::buttonGlyphIsThere()
{
    QFETCH(QString, name);
    const QIcon glyph = ButtonGlyph(name);
    QCOMPARE(glyph.availableSizes(), QList<QSize>({QSize(16, 16), QSize(32, 32)}));
    for (int size : {16, 32}) {
        const QImage picture = glyph.pixmap(QSize(size, size), 1.0).toImage();
        QCOMPARE(picture.size(), QSize(size, size));
        // Drawn, not a blank square: some of it covers the button, some lets it show through.
        int covered = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                covered += qAlpha(picture.pixel(x, y)) > 128;
        QVERIFY2(covered > size * size / 10 && covered < size * size * 9 / 10, qPrintable(QString::number(covered)));
    }
}

void TestArt::builtInBackgroundsAreDistinct()
{
    QList<QImage> pictures;
    for (int i = 0; i < 7; ++i) {
        const QImage picture = BuiltInBackground(i);
        QCOMPARE(picture.size(), QSize(201, 161));
        for (const QImage &other : std::as_const(pictures))
            QVERIFY(picture != other);
        pictures << picture;
    }
    QVERIFY(BuiltInBackground(7).isNull());
}

QTEST_MAIN(TestArt)
#include "tst_art.moc"
