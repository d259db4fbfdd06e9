// The idle message listener: a TCP server on its own thread that touches nothing of the program.
#include "messagelistener.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

class ListenerServer : public QTcpServer
{
public:
    ListenerServer(const ListenerLimits &limits, QObject *parent) : QTcpServer(parent), m_limits(limits) {}

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        if (m_open >= m_limits.maxConnections) {
            socket->abort();
            socket->deleteLater();
            return;
        }
        ++m_open;
        socket->setReadBufferSize(m_limits.maxMessageBytes + 1);
        auto *idle = new QTimer(socket);
        idle->setSingleShot(true);
        idle->start(m_limits.idleTimeoutMs);
        connect(idle, &QTimer::timeout, socket, &QTcpSocket::abort);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, idle] { serve(socket, idle); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            --m_open;
            socket->deleteLater();
        });
    }

private:
    void serve(QTcpSocket *socket, QTimer *idle)
    {
        if (socket->property("answered").toBool())
            return;
        idle->start(m_limits.idleTimeoutMs);
        // The message is only acknowledged, never kept: it is read into a buffer that stays
        // within the limit and then dropped.
        const QByteArray chunk = socket->peek(m_limits.maxMessageBytes + 1);
        const int end = chunk.indexOf('\n');
        if (end < 0 && chunk.size() > m_limits.maxMessageBytes) {
            socket->abort();
            return;
        }
        if (end >= 0) {
            socket->setProperty("answered", true);
            socket->readAll();
            socket->write("OK\n");
            socket->disconnectFromHost();
        }
    }

    ListenerLimits m_limits;
    int m_open = 0;
};

} // namespace

MessageListener::MessageListener(QObject *parent) : QObject(parent) {}

MessageListener::~MessageListener()
{
    stop();
}

bool MessageListener::start(quint16 port, const ListenerLimits &limits)
{
    stop();
    m_thread.start();
    // The server is made on its own thread, so its sockets never touch the main thread.
    auto *anchor = new QObject;
    anchor->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, anchor, &QObject::deleteLater);
    quint16 bound = 0;
    QMetaObject::invokeMethod(anchor, [anchor, port, limits, &bound] {
        auto *server = new ListenerServer(limits, anchor);
        if (server->listen(QHostAddress::Any, port))
            bound = server->serverPort();
        else
            delete server;
    }, Qt::BlockingQueuedConnection);
    if (bound == 0) {
        stop();
        return false;
    }
    m_port = bound;
    return true;
}

void MessageListener::stop()
{
    if (m_thread.isRunning()) {
        m_thread.quit();
        m_thread.wait();
    }
    m_port = 0;
}
