// The idle message listener: takes one text message per connection, acknowledges and drops it.
#pragma once

#include <QObject>
#include <QThread>

// Wire format: the client sends one message of UTF-8 text ended by a line feed; the listener
// answers "OK\n" and closes. A message closed off before its line feed is dropped unanswered.
// Limits keep a hostile peer harmless.
struct ListenerLimits
{
    int maxMessageBytes = 4096;   // a longer message is cut off without an answer
    int idleTimeoutMs = 5000;     // a connection silent this long is closed
    int maxConnections = 64;      // further connections are closed at once
};

class MessageListener : public QObject
{
    Q_OBJECT
public:
    explicit MessageListener(QObject *parent = nullptr);
    ~MessageListener() override;

    // Binds the port on all local addresses on a thread of its own; answers whether it
    // listens. A port already taken leaves it idle without a word.
    bool start(quint16 port, const ListenerLimits &limits = ListenerLimits());
    void stop();
    quint16 port() const { return m_port; }

private:
    QThread m_thread;
    quint16 m_port = 0;
};
