// The about window: size, colours, title with its shadow, the watch picture and the OK button.
#include "unit2.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

class TestAboutWindow : public QObject
{
    Q_OBJECT
private slots:
    void layout();
    void okClosesTheModalWindow();
};

void TestAboutWindow::layout()
{
    TForm2 form;
    QCOMPARE(form.size(), QSize(295, 260));
    QCOMPARE(form.windowTitle(), QStringLiteral("Form2"));
    QCOMPARE(form.Label1->text(), QStringLiteral("Varnholt Tickora"));
    QCOMPARE(form.Label2->text(), QStringLiteral("Varnholt Tickora"));
    QCOMPARE(form.Label2->pos() + QPoint(4, 4), form.Label1->pos());
    QCOMPARE(form.Label4->text(), QStringLiteral("Version 1.0"));
    QCOMPARE(form.Button1->text(), QStringLiteral("&Ok"));
    QCOMPARE(form.Image1->pixmap().size(), QSize(187, 123));
    QCOMPARE(form.Image1->size(), QSize(185, 129));

    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QImage shot = form.grab().toImage();
    QCOMPARE(shot.pixelColor(5, 5), QColor(Qt::black));
    // The watch is drawn from its top-left corner: its first column is the picture's.
    const QImage watch = form.Image1->pixmap().toImage();
    QCOMPARE(shot.pixelColor(32 + 60, 56 + 60), watch.pixelColor(60, 60));
}

void TestAboutWindow::okClosesTheModalWindow()
{
    TForm2 form;
    QTimer::singleShot(0, &form, [&form] {
        QVERIFY(form.isVisible());
        QTest::mouseClick(form.Button1, Qt::LeftButton);
    });
    form.exec();
    QVERIFY(!form.isVisible());
}

QTEST_MAIN(TestAboutWindow)
#include "tst_aboutwindow.moc"
