// SPDX-License-Identifier: MIT
// Draws the program's pictures (backgrounds, pocket watch, icons, button glyphs) into PNG files.
// Run by hand when a picture changes; the results are committed under resources/.
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QtMath>

// Pictures are drawn at a scale, once for ordinary screens and once at twice the pixels for
// high-resolution ones; the drawing code works in the picture's own 1x coordinates.
static int scale = 1;

// The pixel size is multiplied by scale here, so 201 x 161 becomes 402 x 322 at scale 2. A new
// QImage holds undefined pixels until it is filled.
static QImage canvas(int w, int h)
{
    QImage img(w * scale, h * scale, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

// Call this once on each new painter: scale() multiplies the transform already there, so a second
// call at scale 2 would draw at four times the size.
static void prepare(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
}

// Fills everything from a wavy ridge down to the bottom edge. Y grows downwards, so subtracting
// the sines raises the ridge; the second sine has half the height, which keeps the ridge within
// 1.5 * amp of base. With base 118 and amp 8 it stays between 106 and 130. The fill hides what
// lies beneath, so ridges are drawn from the farthest to the nearest.
static void hills(QPainter &p, int w, int h, int base, int amp, double freq, double phase, QColor c)
{
    QPainterPath path;
    path.moveTo(0, h);
    for (int x = 0; x <= w; ++x)
        path.lineTo(x, base - amp * std::sin(x * freq + phase) - amp / 2.0 * std::sin(x * freq * 2.3 + phase * 1.7));
    path.lineTo(w, h);
    path.closeSubpath();
    p.fillPath(path, c);
}

static QImage presk()  // dusk over rolling hills
{
    QImage img = canvas(201, 161);
    QPainter p(&img);
    prepare(p);
    QLinearGradient sky(0, 0, 0, 161);
    sky.setColorAt(0, QColor(120, 170, 230));
    sky.setColorAt(0.55, QColor(250, 205, 160));
    sky.setColorAt(1, QColor(250, 170, 120));
    p.fillRect(QRect(0, 0, 201, 161), sky);
    p.setBrush(QColor(255, 240, 200));
    p.setPen(Qt::NoPen);
    // The disc reaches down to y = 116, while the first ridge stands at about 113 below its
    // centre. Drawing the disc before the hills lets the ridge cut off its lower edge.
    p.drawEllipse(QPointF(150, 100), 16, 16);
    hills(p, 201, 161, 118, 8, 0.04, 0.5, QColor(150, 175, 120));
    hills(p, 201, 161, 135, 6, 0.06, 2.0, QColor(105, 145, 90));
    return img;
}

static QImage dorell()  // pine forest
{
    QImage img = canvas(201, 161);
    QPainter p(&img);
    prepare(p);
    QLinearGradient sky(0, 0, 0, 161);
    sky.setColorAt(0, QColor(205, 235, 215));
    sky.setColorAt(1, QColor(160, 205, 170));
    p.fillRect(QRect(0, 0, 201, 161), sky);
    p.setPen(Qt::NoPen);
    // The fixed seed gives the same trees in the 1x and the 2x picture. Each tree takes two
    // numbers in turn, so one more call in the loop would move the trees that follow.
    QRandomGenerator rng(7);
    // Layers go from back to front, each darker and 25 units lower: tops lie at 60 to 79 in layer
    // 0 and at 110 to 129 in layer 2.
    for (int layer = 0; layer < 3; ++layer) {
        const QColor c = QColor(60 - layer * 15, 120 - layer * 25, 70 - layer * 15);
        for (int i = 0; i < 9; ++i) {
            // Trunks stand 25 apart with a shift of -5 to 9, and each tree is 26 wide at the foot,
            // so neighbours overlap or nearly touch.
            const double x = i * 25 + rng.bounded(15) - 5 + layer * 9;
            const double top = 60 + layer * 25 + rng.bounded(20);
            QPolygonF tree;
            tree << QPointF(x, top) << QPointF(x - 13, 161) << QPointF(x + 13, 161);
            p.setBrush(c);
            p.drawPolygon(tree);
        }
    }
    return img;
}

static QImage haskin()  // sea and waves
{
    QImage img = canvas(201, 161);
    QPainter p(&img);
    prepare(p);
    QLinearGradient sea(0, 0, 0, 161);
    sea.setColorAt(0, QColor(200, 230, 245));
    sea.setColorAt(0.35, QColor(140, 200, 225));
    sea.setColorAt(1, QColor(40, 120, 160));
    p.fillRect(QRect(0, 0, 201, 161), sea);
    // The row number is also the phase in radians, which keeps the crests of neighbouring rows
    // from lining up. Lines grow more opaque towards the bottom, from alpha 90 to 178.
    for (int row = 0; row < 12; ++row) {
        const double y = 60 + row * 9;
        QPainterPath wave;
        wave.moveTo(0, y);
        for (int x = 0; x <= 201; x += 2)
            wave.lineTo(x, y + 2.5 * std::sin(x * 0.12 + row));
        p.setPen(QPen(QColor(255, 255, 255, 90 + row * 8), 1.2));
        // No brush has been set on this painter, so the open path is only stroked; with one, the
        // area between the curve and its chord would be filled.
        p.drawPath(wave);
    }
    return img;
}

static QImage lumira()  // soft pastel light
{
    QImage img = canvas(201, 161);
    QPainter p(&img);
    prepare(p);
    // The farthest corner, (201, 161), is about 165 units from the centre, so a radius of 170
    // spreads the colour change over the whole picture.
    QRadialGradient glow(QPointF(70, 60), 170);
    glow.setColorAt(0, QColor(255, 250, 220));
    glow.setColorAt(0.5, QColor(250, 215, 225));
    glow.setColorAt(1, QColor(200, 190, 240));
    p.fillRect(QRect(0, 0, 201, 161), glow);
    p.setPen(Qt::NoPen);
    QRandomGenerator rng(11);
    for (int i = 0; i < 14; ++i) {
        p.setBrush(QColor(255, 255, 255, 60 + rng.bounded(60)));
        const double r = 6 + rng.bounded(16);
        p.drawEllipse(QPointF(rng.bounded(201), rng.bounded(161)), r, r);
    }
    return img;
}

static QImage nestra()  // night sky with a crescent moon
{
    QImage img = canvas(201, 161);
    QPainter p(&img);
    prepare(p);
    QLinearGradient sky(0, 0, 0, 161);
    sky.setColorAt(0, QColor(60, 70, 130));
    sky.setColorAt(1, QColor(120, 110, 170));
    p.fillRect(QRect(0, 0, 201, 161), sky);
    QRandomGenerator rng(3);
    p.setPen(Qt::NoPen);
    // Star centres stay above y = 120, clear of the ridge, which rises no higher than 139.
    for (int i = 0; i < 60; ++i) {
        p.setBrush(QColor(255, 255, 230, 120 + rng.bounded(135)));
        const double r = 0.5 + rng.bounded(10) / 10.0;
        p.drawEllipse(QPointF(rng.bounded(201), rng.bounded(120)), r, r);
    }
    QPainterPath moon;
    moon.addEllipse(QPointF(160, 35), 16, 16);
    QPainterPath bite;
    bite.addEllipse(QPointF(168, 30), 14, 14);
    // The bite's centre lies 8 right of and 5 above the moon's, leaving a crescent that is
    // thickest, about 11 units, at the lower left.
    p.fillPath(moon.subtracted(bite), QColor(255, 245, 200));
    hills(p, 201, 161, 145, 4, 0.05, 1.0, QColor(70, 70, 110));
    return img;
}

static QImage torvik()  // snowy mountains
{
    QImage img = canvas(201, 161);
    QPainter p(&img);
    prepare(p);
    QLinearGradient sky(0, 0, 0, 161);
    sky.setColorAt(0, QColor(175, 210, 240));
    sky.setColorAt(1, QColor(235, 245, 250));
    p.fillRect(QRect(0, 0, 201, 161), sky);
    p.setPen(Qt::NoPen);
    // Each row is left foot, summit, right foot. The summit must stay in the middle, since the
    // snow is placed from it, and later rows cover earlier ones.
    const QPointF peaks[][3] = {{{-20, 161}, {45, 55}, {120, 161}},
                                {{60, 161}, {135, 40}, {215, 161}},
                                {{10, 161}, {85, 85}, {170, 161}}};
    const QColor rock[] = {QColor(120, 135, 160), QColor(100, 115, 145), QColor(140, 150, 170)};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(rock[i]);
        p.drawPolygon(peaks[i], 3);
        const QPointF a = peaks[i][1];
        QPolygonF snow;
        snow << a << QPointF(a.x() - 14, a.y() + 18) << QPointF(a.x() - 4, a.y() + 14)
             << QPointF(a.x() + 4, a.y() + 20) << QPointF(a.x() + 13, a.y() + 17);
        p.setBrush(QColor(250, 250, 255));
        p.drawPolygon(snow);
    }
    return img;
}

static QImage ulvo()  // desert dunes under a sun
{
    QImage img = canvas(201, 161);
    QPainter p(&img);
    prepare(p);
    QLinearGradient sky(0, 0, 0, 161);
    sky.setColorAt(0, QColor(250, 225, 170));
    sky.setColorAt(1, QColor(250, 245, 220));
    p.fillRect(QRect(0, 0, 201, 161), sky);
    QRadialGradient sun(QPointF(45, 40), 30);
    sun.setColorAt(0, QColor(255, 250, 210));
    sun.setColorAt(0.6, QColor(255, 220, 120));
    // The last stop has the same colour with alpha 0. Beyond the radius a gradient keeps its last
    // stop, so the fill over the whole picture leaves the sky there unchanged; an opaque stop
    // would paint it over.
    sun.setColorAt(1, QColor(255, 220, 120, 0));
    p.fillRect(QRect(0, 0, 201, 161), sun);
    hills(p, 201, 161, 112, 7, 0.035, 3.0, QColor(235, 195, 130));
    hills(p, 201, 161, 132, 8, 0.05, 0.3, QColor(220, 170, 105));
    return img;
}

static QImage pocketWatch()  // an open pocket watch on black, 187 x 123
{
    QImage img = canvas(187, 123);
    // Replaces the white that canvas() put in.
    img.fill(Qt::black);
    QPainter p(&img);
    prepare(p);
    const QColor gold(212, 170, 70), darkGold(150, 110, 35);
    // The open lid on the left, seen at an angle.
    QLinearGradient lid(10, 0, 70, 0);
    lid.setColorAt(0, darkGold);
    lid.setColorAt(1, gold);
    p.setPen(QPen(darkGold, 2));
    p.setBrush(lid);
    p.drawEllipse(QPointF(42, 64), 26, 50);
    p.setBrush(QColor(235, 215, 150));
    p.drawEllipse(QPointF(44, 64), 19, 41);
    // The chain and bow.
    p.setPen(QPen(gold, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(112, 9), 8, 6);
    for (int i = 0; i < 9; ++i)
        p.drawEllipse(QPointF(124 + i * 6.5, 8 + i * 1.2), 3.2, 2.2);
    // The case and dial.
    QRadialGradient caseGrad(QPointF(105, 60), 55);
    caseGrad.setColorAt(0, gold.lighter(130));
    caseGrad.setColorAt(1, darkGold);
    p.setPen(QPen(darkGold, 2));
    p.setBrush(caseGrad);
    p.drawEllipse(QPointF(112, 66), 50, 50);
    p.setBrush(QColor(250, 247, 235));
    p.setPen(QPen(QColor(120, 100, 60), 1));
    p.drawEllipse(QPointF(112, 66), 42, 42);
    // Marks are 6 degrees apart, clockwise from the top, hence sine for x and minus cosine for y.
    // Every fifth is longer and thicker: mark 15 runs from x = 145 to 151 at y = 66, while its
    // neighbours are 2 units long instead of 6.
    for (int i = 0; i < 60; ++i) {
        const double a = i * M_PI / 30;
        const double r1 = i % 5 == 0 ? 33 : 37;
        p.setPen(QPen(QColor(40, 40, 40), i % 5 == 0 ? 2 : 1));
        p.drawLine(QPointF(112 + r1 * std::sin(a), 66 - r1 * std::cos(a)),
                   QPointF(112 + 39 * std::sin(a), 66 - 39 * std::cos(a)));
    }
    // Takes the angle as a part of a full turn clockwise from the top: 0.2 is 72 degrees, which
    // points at mark 12.
    auto hand = [&](double turns, double length, double width, QColor c) {
        const double a = turns * 2 * M_PI;
        p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(112, 66), QPointF(112 + length * std::sin(a), 66 - length * std::cos(a)));
    };
    hand(10.1 / 12, 20, 3, QColor(30, 30, 60));
    hand(0.2, 30, 2, QColor(30, 30, 60));
    hand(0.55, 32, 1, QColor(180, 30, 30));
    p.setBrush(QColor(30, 30, 60));
    p.setPen(Qt::NoPen);
    // Drawn last to cover the point where the hands meet.
    p.drawEllipse(QPointF(112, 66), 3, 3);
    return img;
}

// The image is size pixels wide whatever scale says, but prepare() still applies scale, so it must
// be 1 here. Measures are in 32nds of the size: at 16 pixels s is 0.5, the ring 1 pixel wide and
// the font 12 pixels high.
static QImage icon(int size)  // a dark dial with the beat sign
{
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    prepare(p);
    p.setRenderHint(QPainter::TextAntialiasing);
    const double s = size / 32.0;
    QRadialGradient face(QPointF(12 * s, 11 * s), 20 * s);
    face.setColorAt(0, QColor(70, 90, 190));
    face.setColorAt(1, QColor(20, 30, 110));
    p.setPen(QPen(QColor(255, 40, 130), 2 * s));
    p.setBrush(face);
    // With half the ring's width outside this rectangle, the outer edge ends half a unit inside
    // the image and is not clipped.
    p.drawEllipse(QRectF(1.5 * s, 1.5 * s, 29 * s, 29 * s));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setBold(true);
    font.setPixelSize(int(24 * s));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, -1 * s, size, size), Qt::AlignCenter, QStringLiteral("@"));
    return img;
}

// The settings window's button glyphs, drawn on a 16-unit grid: a tick for "Clock", a cross for
// "Exit", a question mark for "Info".
static QImage glyph(const QString &name, int size)
{
    // Sized without the global scale, and the painter gets its own factor below, so a 32-pixel
    // glyph is the 16-pixel one doubled. An unknown name yields a fully transparent image.
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(size / 16.0, size / 16.0);
    if (name == QLatin1String("ok")) {
        p.setPen(QPen(QColor(20, 140, 40), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF tick[] = {{3, 8.5}, {6.5, 12}, {13, 4}};
        p.drawPolyline(tick, 3);
    } else if (name == QLatin1String("close")) {
        p.setPen(QPen(QColor(190, 35, 35), 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
    } else if (name == QLatin1String("help")) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 90, 200));
        p.drawEllipse(QPointF(8, 8), 7, 7);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setBold(true);
        // Counted in grid units, because the painter's transform enlarges text too: 12 becomes 24
        // pixels in the 32-pixel glyph.
        font.setPixelSize(12);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
    }
    return img;
}

int main(int argc, char **argv)
{
    // Drawing text needs Qt's font system, so the application object must exist before icon() and
    // glyph() run.
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // The names become the file names.
    const struct { const char *name; QImage (*draw)(); } pictures[] = {
        {"presk", presk}, {"dorell", dorell}, {"haskin", haskin}, {"lumira", lumira},
        {"nestra", nestra}, {"torvik", torvik}, {"ulvo", ulvo}, {"pocketwatch", pocketWatch}};
    for (int s : {1, 2}) {
        // Must be set before the drawing functions run, as canvas() and prepare() both read it.
        // The "@2x" suffix is Qt's convention for finding the high-resolution variant of a
        // picture.
        scale = s;
        const QString suffix = s == 1 ? QStringLiteral(".png") : QStringLiteral("@2x.png");
        for (const auto &pic : pictures)
            pic.draw().convertToFormat(QImage::Format_RGB888).save(dir + QLatin1Char('/') + QLatin1String(pic.name) + suffix);
    }
    // The loop above leaves scale at 2, which would make icon() draw at double size and run off
    // its image.
    scale = 1;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon(size).save(dir + QStringLiteral("/tickora-%1.png").arg(size));
    for (const char *name : {"ok", "close", "help"})
        for (int size : {16, 32})
            glyph(QLatin1String(name), size).save(dir + QStringLiteral("/glyph-%1-%2.png").arg(QLatin1String(name)).arg(size));
    return 0;
}
