// SPDX-License-Identifier: MIT
// The about window: size, colours, title with its shadow, the watch picture and the OK button.
#include "resources/art.h"
#include "app/unit2.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

class TestUnit2 : public QObject
{
    Q_OBJECT
private slots:
    void layout();
    void pictureLooksTheSameAtEveryRatio();
    void okClosesTheModalWindow();
    void waitsForAnAnswerInTheClocksLayer();
};

void TestUnit2::layout()
{
    TForm2 form;
    QCOMPARE(form.size(), QSize(295, 260));
    QCOMPARE(form.windowTitle(), QStringLiteral("Form2"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.Label1->text(), QStringLiteral("Varnholt Tickora"));
    QCOMPARE(form.Label2->text(), QStringLiteral("Varnholt Tickora"));
    QCOMPARE(form.Label2->pos() + QPoint(4, 4), form.Label1->pos());
    QCOMPARE(form.Label4->text(), QStringLiteral("Version 1.0"));
    // In the design face's widths the version stays clear of the window's right edge.
    QCOMPARE(QFontInfo(form.Label4->font()).family(), QStringLiteral("Liberation Sans"));
    QVERIFY2(form.Label4->geometry().right() < 295 - 8, qPrintable(QString::number(form.Label4->geometry().right())));
    // The help it points at is installed with the program: the manual page, not a file of the sources.
    QCOMPARE(form.Label6->text() + QLatin1Char(' ') + form.Label7->text(), QStringLiteral("Help: man tickora"));
    QVERIFY2(form.Label7->geometry().right() < form.Button1->geometry().left(),
             qPrintable(QString::number(form.Label7->geometry().right())));
    QCOMPARE(form.Button1->text(), QStringLiteral("&Ok"));
    QCOMPARE(form.Image1->size(), QSize(185, 129));
    QCOMPARE(form.Image1->pixmap().deviceIndependentSize(), QSizeF(187, 123));
    const QImage shot = form.grab().toImage();
    QCOMPARE(shot.pixelColor(5, 5), QColor(Qt::black));
    // The watch is drawn from its top-left corner: its first column is the picture's.
    const QImage watch = form.Image1->pixmap().toImage();
    const qreal ratio = watch.devicePixelRatio();
    QCOMPARE(shot.pixelColor(int((32 + 60) * ratio), int((56 + 60) * ratio)),
             watch.pixelColor(int(60 * ratio), int(60 * ratio)));
}

// What a user sees: at a device pixel ratio of 2 (QT_SCALE_FACTOR=2, a second run of this
// test), the window halved looks like the window at ratio 1 over the picture's whole area.
void TestUnit2::pictureLooksTheSameAtEveryRatio()
{
    TForm2 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QImage shot = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shot.size(), QSize(295, 260) * form.devicePixelRatioF());
    const QImage seen = shot.scaled(295, 260, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .copy(32, 56, 185, 123);
    const QImage designed = PocketWatchPicture(1).convertToFormat(QImage::Format_RGB32).copy(0, 0, 185, 123);
    double sum = 0;
    for (int y = 0; y < seen.height(); ++y)
        for (int x = 0; x < seen.width(); ++x) {
            const QRgb a = seen.pixel(x, y), b = designed.pixel(x, y);
            sum += qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
        }
    const double meanDifference = sum / (3.0 * seen.width() * seen.height());
    QVERIFY2(meanDifference < 6, qPrintable(QStringLiteral("ratio %1: mean difference %2")
                                               .arg(form.devicePixelRatioF()).arg(meanDifference)));
}

void TestUnit2::okClosesTheModalWindow()
{
    TForm2 form;
    QTimer::singleShot(0, &form, [&form] {
        QVERIFY(form.isVisible());
        QTest::mouseClick(form.Button1, Qt::LeftButton);
    });
    form.exec();
    QVERIFY(!form.isVisible());
}

// The clock stays on top: the about window stands in its layer, and while it waits for the OK the
// clock's tick leaves it above the clock.
void TestUnit2::waitsForAnAnswerInTheClocksLayer()
{
    TForm2 form;
    QWidget *waiting = nullptr;
    QTimer::singleShot(0, &form, [&] {
        waiting = QApplication::activeModalWidget();
        QTest::mouseClick(form.Button1, Qt::LeftButton);
    });
    form.exec();
    QCOMPARE(waiting, &form);
    QVERIFY(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Still a dialog with its close box alone.
    QCOMPARE(form.windowType(), Qt::Dialog);
    QVERIFY(form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!form.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
}

QTEST_MAIN(TestUnit2)
#include "tst_unit2.moc"
