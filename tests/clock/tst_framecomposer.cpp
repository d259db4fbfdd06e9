// SPDX-License-Identifier: MIT
// Frame composition: background, outline and text pixels.
#include "clock/framecomposer.h"

#include "resources/art.h"
#include "util/colorvalue.h"

#include <QFontInfo>
#include <QPainter>
#include <QtTest>

namespace {

// The low byte is red, so this value must come out as Qt::red and 0x00FF00 as Qt::green; the tests
// pass the numbers in and count the Qt colours in the result.
constexpr quint32 Red = 0x0000FF;   // colour values are 0x00BBGGRR
constexpr quint32 Green = 0x00FF00;

// The match is exact, so a blended pixel counts for neither of the colours it lies between. A null
// area means the whole image. An area that is given must lie inside the image and is measured in
// the image's own pixels, not in logical ones, which matters once the pixel ratio is not 1.
int countPixels(const QImage &image, QColor color, QRect area = QRect())
{
    const QRect r = area.isNull() ? image.rect() : area;
    int n = 0;
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence the
    // inclusive comparisons.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += image.pixelColor(x, y) == color;
    return n;
}

// The common starting point: text at (20, 30) in a frame of 206 by 185, with no background set. A
// test changes just the members it is about, so two frames built from it differ in those alone.
FrameInput input(bool border, quint32 text = Red, quint32 outline = Green)
{
    FrameInput in;
    in.size = QSize(206, 185);
    in.text = QStringLiteral("@541://66");
    in.font = ClockFont(20);
    in.textColor = text;
    in.borderColor = outline;
    in.border = border;
    in.position = QPoint(20, 30);
    return in;
}

} // namespace

class TestFrameComposer : public QObject
{
    Q_OBJECT
private slots:
    void frameHasOuterSizeAndWhiteGround();
    void borderOffDrawsTextColourOnly();
    void borderOnDrawsOutlineAroundText();
    void outlineIsTheTextMovedOnePixelEachDiagonal_data();
    void outlineIsTheTextMovedOnePixelEachDiagonal();
    void equalColoursMakeTextBolder();
    void textStaysNearItsPosition();
    void smallBackgroundCoversOnlyItsCorner();
    void fontIsClampedToSaneSizes();
    void highResolutionFrameHasMorePixelsNotLargerText();
    void keptTextGivesTheSamePixelsAsDrawing_data();
    void keptTextGivesTheSamePixelsAsDrawing();
    void keptTextFollowsEachChange();
    void paintedFrameCoversOnlyItsSize_data();
    void paintedFrameCoversOnlyItsSize();
};

// With no text and no background, nothing but the ground is left, so all 206 * 185 = 38110 pixels
// must be white.
void TestFrameComposer::frameHasOuterSizeAndWhiteGround()
{
    QImage image;
    FrameInput in = input(false);
    in.text.clear();
    ComposeFrame(image, in);
    QCOMPARE(image.size(), QSize(206, 185));
    QCOMPARE(countPixels(image, Qt::white), 206 * 185);
}

void TestFrameComposer::borderOffDrawsTextColourOnly()
{
    QImage image;
    ComposeFrame(image, input(false));
    // The bound is low on purpose of the check: it tells drawn text from none without depending on
    // the exact glyph shapes.
    QVERIFY(countPixels(image, Qt::red) > 50);
    QCOMPARE(countPixels(image, Qt::green), 0);
}

void TestFrameComposer::borderOnDrawsOutlineAroundText()
{
    QImage image;
    ComposeFrame(image, input(true));
    const int red = countPixels(image, Qt::red);
    const int green = countPixels(image, Qt::green);
    QVERIFY(red > 50);
    QVERIFY(green > 50);
    // Every outline pixel touches the text diagonally: the outline is the text moved one pixel.
    int stray = 0;
    // The outermost rows and columns are left out of the search for outline pixels, but the
    // neighbourhood below still reaches one pixel past the image.
    for (int y = 1; y < image.height() - 1; ++y)
        for (int x = 1; x < image.width() - 1; ++x) {
            if (image.pixelColor(x, y) != Qt::green)
                continue;
            bool near = false;
            // The search takes in two pixels each way, which is looser than the one diagonal pixel
            // of the outline; the exact shape is checked by
            // outlineIsTheTextMovedOnePixelEachDiagonal.
            for (int dy = -2; dy <= 2 && !near; ++dy)
                for (int dx = -2; dx <= 2 && !near; ++dx)
                    near = image.pixelColor(qBound(0, x + dx, 205), qBound(0, y + dy, 184)) == Qt::red;
            stray += !near;
        }
    QCOMPARE(stray, 0);
}

void TestFrameComposer::outlineIsTheTextMovedOnePixelEachDiagonal_data()
{
    // False passes no cache to ComposeFrame, true passes an empty one, so both ways of drawing are
    // held to the same pixel rule.
    QTest::addColumn<bool>("kept");
    QTest::newRow("drawn into the frame") << false;
    QTest::newRow("drawn once and laid over") << true;
}

// Each pixel of the outlined frame is text where the text is, outline where the text lies one
// pixel away along a diagonal (up-left, down-right, down-left or up-right), white elsewhere.
void TestFrameComposer::outlineIsTheTextMovedOnePixelEachDiagonal()
{
    QFETCH(bool, kept);
    QImage plain, outlined;
    // The frame without an outline serves as the map of where the text is. It takes the same text,
    // font and position as the outlined one, so the two can be compared pixel by pixel.
    ComposeFrame(plain, input(false));
    FrameCache cache;
    ComposeFrame(outlined, input(true), kept ? &cache : nullptr);
    // Positions outside the frame count as no text, because the loops below ask for neighbours one
    // pixel past each edge.
    auto isText = [&plain](int x, int y) {
        return x >= 0 && y >= 0 && x < plain.width() && y < plain.height() && plain.pixelColor(x, y) == Qt::red;
    };
    const struct { int dx, dy; const char *name; } diagonals[] = {
        {-1, -1, "up-left"}, {1, 1, "down-right"}, {-1, 1, "down-left"}, {1, -1, "up-right"}};
    // Outline pixels that only one copy draws: each copy must be where it belongs.
    int onlyFrom[4] = {};
    // Each pixel must be exactly text, outline or white, so a blended edge pixel would count as
    // wrong too.
    int wrong = 0;
    for (int y = 0; y < outlined.height(); ++y)
        for (int x = 0; x < outlined.width(); ++x) {
            int copies = 0, last = -1;
            // A copy moved by (dx, dy) covers this pixel if the text covers the pixel at (x - dx,
            // y - dy). For the up-left copy, text at (50, 60) is found from (49, 59), as 49 - (-1)
            // = 50 and 59 - (-1) = 60.
            for (int i = 0; i < 4; ++i)
                if (isText(x - diagonals[i].dx, y - diagonals[i].dy)) {
                    ++copies;
                    last = i;
                }
            // The text is asked for first because it lies on top of the outline: where a copy and
            // the text overlap, the text colour must show.
            const QColor expected = isText(x, y) ? QColor(Qt::red) : copies > 0 ? QColor(Qt::green) : QColor(Qt::white);
            wrong += outlined.pixelColor(x, y) != expected;
            // With a single copy reaching this pixel, last names that copy. If it were absent or
            // moved elsewhere, the pixel would differ from the expected green and raise wrong.
            if (!isText(x, y) && copies == 1)
                ++onlyFrom[last];
        }
    QCOMPARE(wrong, 0);
    // Without such a pixel for each direction, wrong == 0 would not prove that all four copies are
    // drawn. The message names the direction that lacks one.
    for (int i = 0; i < 4; ++i)
        QVERIFY2(onlyFrom[i] > 0, diagonals[i].name);
}

// An outline in the text's own colour adds to the red pixels, and it must add more than a quarter.
// Multiplying before dividing keeps the integer arithmetic from losing the fraction: 101 * 5 / 4
// is 126, while 101 * (5 / 4) would be 101.
void TestFrameComposer::equalColoursMakeTextBolder()
{
    QImage plain, outlined;
    ComposeFrame(plain, input(false, Red, Red));
    ComposeFrame(outlined, input(true, Red, Red));
    QVERIFY(countPixels(outlined, Qt::red) > countPixels(plain, Qt::red) * 5 / 4);
}

void TestFrameComposer::textStaysNearItsPosition()
{
    QImage image;
    ComposeFrame(image, input(true));
    // The area spans columns 20 to 205, up to the frame's right edge, and rows 30 to 89. Just the
    // red text is held to it; the green outline may lie a pixel further up or left.
    const int inside = countPixels(image, Qt::red, QRect(20, 30, 186, 60));
    QCOMPARE(inside, countPixels(image, Qt::red));
    QCOMPARE(countPixels(image, Qt::red, QRect(0, 0, 206, 29)), 0);
}

void TestFrameComposer::smallBackgroundCoversOnlyItsCorner()
{
    // The frame input keeps a pointer to this image, so it must live until ComposeFrame returns.
    QImage tile(10, 10, QImage::Format_RGB32);
    tile.fill(QColor(0, 0, 255));
    QImage image;
    FrameInput in = input(false);
    in.background = &tile;
    in.text.clear();
    ComposeFrame(image, in);
    // Exactly 10 * 10 pixels are blue, which rules out a background that is stretched or repeated.
    // (9, 9) is the last pixel under it and (10, 10) the first one clear of it.
    QCOMPARE(countPixels(image, QColor(0, 0, 255)), 100);
    QCOMPARE(image.pixelColor(9, 9), QColor(0, 0, 255));
    QCOMPARE(image.pixelColor(10, 10), QColor(Qt::white));
}

void TestFrameComposer::fontIsClampedToSaneSizes()
{
    // The pixel size is the point size times 4/3, rounded: 20 gives 26.67 and so 27, 50 gives
    // 66.67 and so 67.
    QCOMPARE(ClockFont(20).pixelSize(), 27);
    QCOMPARE(ClockFont(50).pixelSize(), 67);
    // Sizes above MaxClockPoints give the same font as the maximum, and a negative size still
    // gives at least one pixel, as QFont does not accept a pixel size of zero or less.
    QCOMPARE(ClockFont(100000).pixelSize(), ClockFont(MaxClockPoints).pixelSize());
    QVERIFY(ClockFont(-5).pixelSize() >= 1);
    QVERIFY(ClockFont(20).bold());
    // QFontInfo reports the font that was really matched, not the one asked for, so this fails
    // where the family is not available and another takes its place.
    QCOMPARE(QFontInfo(ClockFont(20)).family(), QStringLiteral("Liberation Sans"));
}

void TestFrameComposer::highResolutionFrameHasMorePixelsNotLargerText()
{
    QImage normal, sharp;
    ComposeFrame(normal, input(false));
    FrameInput in = input(false);
    in.devicePixelRatio = 2;
    ComposeFrame(sharp, in);
    // The image holds 206 * 2 by 185 * 2 pixels, while the input's size and position stay in
    // logical units.
    QCOMPARE(sharp.size(), QSize(412, 370));
    QCOMPARE(sharp.devicePixelRatio(), 2.0);
    // The same text covers about four times the pixels, in the same logical place.
    const int ratio100 = countPixels(sharp, Qt::red) * 100 / countPixels(normal, Qt::red);
    QVERIFY2(ratio100 > 300 && ratio100 < 500, QByteArray::number(ratio100));
    // countPixels works in image pixels, so the text's logical top at 30 is row 60 here, and rows
    // 0 to 58 must be free of it.
    QCOMPARE(countPixels(sharp, Qt::red, QRect(0, 0, 412, 59)), 0);
    const QImage background = BuiltInBackground(2, 2.0);
    QCOMPARE(background.size(), QSize(402, 322));
    QCOMPARE(background.deviceIndependentSize(), QSizeF(201, 161));
}

// The text drawn once and laid over each frame must give exactly the pixels of drawing it into
// the frame, wherever it stands, whatever its size, colours and the frame's pixel ratio.
void TestFrameComposer::keptTextGivesTheSamePixelsAsDrawing_data()
{
    // The rows below give their values in this column order. A background of -1 stands for none;
    // other numbers are passed to BuiltInBackground.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("border");
    QTest::addColumn<quint32>("textColor");
    QTest::addColumn<quint32>("borderColor");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("background");
    // The u suffix and the decimal point matter: QTest checks each value's type against its
    // column, here quint32 and qreal, and a plain int would not match.
    QTest::newRow("defaults") << "@541://66" << 18 << true << 0x000000u << 0xFFFFFFu << QPoint(2, 2) << 1.0 << 0;
    QTest::newRow("no outline") << "@5://0" << 18 << false << Red << Green << QPoint(40, 60) << 1.0 << 3;
    QTest::newRow("equal colours") << "@999://98" << 20 << true << Red << Red << QPoint(20, 30) << 1.0 << -1;
    // From (180, 170) only 26 by 15 pixels of the frame remain, so the text is cut off on both
    // sides; the row after it cuts the text at the left and top instead.
    QTest::newRow("near the right and bottom edges") << "@0://0" << 20 << true << Red << Green << QPoint(180, 170)
                                                     << 1.0 << 1;
    QTest::newRow("past the top left corner") << "@270://40" << 30 << true << Green << Red << QPoint(-15, -10) << 1.0
                                              << 6;
    QTest::newRow("smallest") << "@123://45" << 1 << true << Red << Green << QPoint(3, 3) << 1.0 << 0;
    QTest::newRow("largest") << "@888://88" << MaxClockPoints << true << Red << Green << QPoint(-40, 2) << 1.0 << 0;
    QTest::newRow("twice the pixels") << "@541://66" << 18 << true << Red << Green << QPoint(37, 41) << 2.0 << 2;
    // At this ratio the position falls between pixels, 37 * 1.25 = 46.25, so both ways of drawing
    // must round alike to agree.
    QTest::newRow("one and a quarter") << "@541://66" << 18 << true << Red << Green << QPoint(37, 41) << 1.25 << 2;
}

void TestFrameComposer::keptTextGivesTheSamePixelsAsDrawing()
{
    QFETCH(QString, text);
    QFETCH(int, points);
    QFETCH(bool, border);
    QFETCH(quint32, textColor);
    QFETCH(quint32, borderColor);
    QFETCH(QPoint, position);
    QFETCH(qreal, ratio);
    QFETCH(int, background);
    // in.background points to this local, which therefore has to outlive both calls to
    // ComposeFrame.
    const QImage picture = background >= 0 ? BuiltInBackground(background, ratio) : QImage();
    FrameInput in = input(border, textColor, borderColor);
    in.text = text;
    in.font = ClockFont(points);
    in.position = position;
    in.devicePixelRatio = ratio;
    in.background = background >= 0 ? &picture : nullptr;
    QImage drawn, laidOver;
    // The frame drawn without a cache is the reference for the one laid over.
    ComposeFrame(drawn, in);
    FrameCache cache;
    ComposeFrame(laidOver, in, &cache);
    // Guards against two frames that agree because neither shows any text. At one point the glyphs
    // may be too small to leave a pixel of the full colour, so that row is let off.
    QVERIFY(countPixels(drawn, ColorFromValue(textColor)) > 0 || points == 1);
    QCOMPARE(laidOver, drawn);
}

// One cache through a run of frames: each change of text, colour, outline, font or position
// shows in the next frame.
void TestFrameComposer::keptTextFollowsEachChange()
{
    // The cache and laidOver are both reused for the whole run, so anything left over from an
    // earlier frame would show as a difference from the freshly drawn one.
    FrameCache cache;
    QImage laidOver, drawn;
    FrameInput in = input(true);
    // Captures by reference, so each call sees the changes made to the input since the last.
    auto same = [&] {
        ComposeFrame(laidOver, in, &cache);
        ComposeFrame(drawn, in);
        return laidOver == drawn;
    };
    // Fills the cache. The changes that follow add up and are not undone, so a failure points to
    // the one made just before it.
    QVERIFY(same());
    in.text = QStringLiteral("@541://67");
    QVERIFY(same());
    in.textColor = Green;
    QVERIFY(same());
    in.borderColor = Red;
    QVERIFY(same());
    in.border = false;
    QVERIFY(same());
    in.font = ClockFont(40);
    QVERIFY(same());
    in.position += QPoint(2, -2);
    QVERIFY(same());
    // The reused image must also change its size here, from 206 by 185 to 412 by 370 pixels.
    in.devicePixelRatio = 2;
    QVERIFY(same());
    // A cleared cache must build its text anew, here with the outline switched on again.
    cache.clear();
    in.border = true;
    QVERIFY(same());
}

void TestFrameComposer::paintedFrameCoversOnlyItsSize_data()
{
    QTest::addColumn<bool>("border");
    QTest::addColumn<bool>("kept");
    QTest::newRow("plain, drawn") << false << false;
    QTest::newRow("outlined, drawn") << true << false;
    QTest::newRow("outlined, laid over") << true << true;
}

// A window draws the frame straight into its own pixels: inside the frame's size they are the
// frame's, and nothing is drawn past it, not even the text that runs over its edge.
void TestFrameComposer::paintedFrameCoversOnlyItsSize()
{
    QFETCH(bool, border);
    QFETCH(bool, kept);
    FrameInput in = input(border);
    in.size = QSize(200, 160);
    // This leaves 50 by 20 pixels between the text's position and the frame's far corner, so the
    // text runs over the edge and the clipping has something to cut.
    in.position = QPoint(150, 140);
    QImage background(120, 100, QImage::Format_RGB32);
    background.fill(Qt::yellow);
    in.background = &background;
    QImage alone;
    ComposeFrame(alone, in);

    // Larger than the frame by 60 pixels each way, and black, a colour that nothing in the frame
    // uses, so any stray drawing shows.
    QImage device(260, 220, QImage::Format_RGB32);
    device.fill(Qt::black);
    FrameCache cache;
    {
        // The inner block ends the painter before the image is read back.
        QPainter painter(&device);
        ComposeFrame(painter, in, kept ? &cache : nullptr);
    }
    QCOMPARE(device.copy(0, 0, 200, 160), alone);
    QVERIFY(countPixels(alone, Qt::red, QRect(150, 140, 50, 20)) > 10);  // the text reaches the edge
    // The strip right of the frame takes in the lower right corner, and the next check covers the
    // strip below the frame. With the frame's 200 by 160 pixels they account for the whole device.
    QCOMPARE(countPixels(device, Qt::black, QRect(200, 0, 60, 220)), 60 * 220);
    QCOMPARE(countPixels(device, Qt::black, QRect(0, 160, 200, 60)), 200 * 60);
}

// Drawing text needs the fonts of a GUI application, so this main sets one up, unlike the guiless
// one used for plain arithmetic.
QTEST_MAIN(TestFrameComposer)
#include "tst_framecomposer.moc"
