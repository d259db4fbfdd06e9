// The yardstick: the simplest Qt widget window of 200 x 160, redrawn from a QImage with one line
// of text twenty times a second.
#include <QApplication>
#include <QDateTime>
#include <QPainter>
#include <QTimer>
#include <QWidget>

class Reference : public QWidget
{
public:
    Reference()
    {
        setWindowTitle(QStringLiteral("Tickora reference"));
        setFixedSize(200, 160);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_frame.fill(Qt::white);
            QPainter painter(&m_frame);
            painter.setFont(QFont(QStringLiteral("Arial"), 20, QFont::Bold));
            painter.drawText(QPoint(10, 80), QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss.zzz")));
            painter.end();
            update();
        });
        m_timer.start(50);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).drawImage(0, 0, m_frame);
    }

private:
    QImage m_frame{200, 160, QImage::Format_RGB32};
    QTimer m_timer;
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Reference window;
    window.show();
    return app.exec();
}
