// SPDX-License-Identifier: MIT
// The yardsticks: the simplest Qt programs that do what the clock does, to measure it against.
//   tickora_reference              a 200 x 160 window redrawn from a QImage with one line of
//                                  text twenty times a second
//   tickora_reference --with-tray  the same with a tray icon whose tip is kept current
//   tickora_reference --tray-only  no window: a 50 ms timer and a tray tip set when its text changes
#include <QApplication>
#include <QDateTime>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

class Reference : public QWidget
{
public:
    Reference()
    {
        setWindowTitle(QStringLiteral("Tickora reference"));
        setFixedSize(200, 160);
    }

    void drawFrame()
    {
        m_frame.fill(Qt::white);
        QPainter painter(&m_frame);
        painter.setFont(QFont(QStringLiteral("Arial"), 20, QFont::Bold));
        painter.drawText(QPoint(10, 80), QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss.zzz")));
        painter.end();
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).drawImage(0, 0, m_frame);
    }

private:
    QImage m_frame{200, 160, QImage::Format_RGB32};
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    const QStringList args = app.arguments();
    const bool trayOnly = args.contains(QStringLiteral("--tray-only"));
    const bool withTray = trayOnly || args.contains(QStringLiteral("--with-tray"));

    Reference window;
    QSystemTrayIcon tray;
    QString tip;
    if (withTray) {
        QPixmap icon(22, 22);
        icon.fill(Qt::darkBlue);
        tray.setIcon(QIcon(icon));
        tray.show();
    }
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (withTray) {
            const QString text = QDateTime::currentDateTimeUtc().toString(QStringLiteral("hh:mm:ss"));
            if (text != tip) {
                tip = text;
                tray.setToolTip(tip);
            }
        }
        if (!trayOnly)
            window.drawFrame();
    });
    timer.start(50);
    if (!trayOnly)
        window.show();
    return app.exec();
}
