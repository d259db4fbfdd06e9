// SPDX-License-Identifier: MIT
// The idle message listener: takes one text message per connection, acknowledges and drops it.
#pragma once

#include <QObject>

#include <thread>
#include <vector>

struct pollfd;

// Wire format: the client sends one message of UTF-8 text ended by a line feed; the listener
// answers "OK\n" and closes. A message closed off before its line feed is dropped unanswered.
// Limits keep a hostile peer harmless.
struct ListenerLimits
{
    int maxMessageBytes = 4096;   // a longer message is cut off without an answer
    int idleTimeoutMs = 5000;     // a connection silent this long is closed
    // Whatever a peer sends, its connection is closed this long after it was accepted: data
    // renews the idle limit, so a peer trickling a byte now and then would hold its slot for good.
    int lifetimeMs = 30000;
    int maxConnections = 64;      // further connections are closed at once
};

// How many connections the listener may hold under a limit of open descriptors: the rest of the
// program (its display connection, a new window's shared image, a store write, the picture
// file, the session bus) keeps a reserve and at least as many again, so that no number of peers
// can leave it without descriptors. A display connection out of descriptors waits without end
// for a reply it can never take in.
int listenerShare(quint64 descriptorLimit, int maxConnections);

// The port the program's listener holds.
constexpr quint16 MessageListenerPort = 6711;

class MessageListener : public QObject
{
    Q_OBJECT
public:
    explicit MessageListener(QObject *parent = nullptr);
    ~MessageListener() override;

    // Binds the port on all local addresses and serves it on a thread of its own; answers
    // whether it listens. A port already taken leaves it idle without a word. The connections
    // it holds are bounded by the limits and by its share of the process's descriptors.
    bool start(quint16 port, const ListenerLimits &limits = ListenerLimits());
    void stop();
    quint16 port() const { return m_port; }

private:
    struct Connection
    {
        int fd = -1;
        qint64 deadline = 0;   // monotonic milliseconds: the idle limit or the lifetime's end
        qint64 closeBy = 0;    // monotonic milliseconds: the lifetime's end
        int received = 0;      // bytes so far without a line feed
        bool answered = false; // then only drained until the peer closes or the deadline
    };

    void serve();
    void accept();
    void read(Connection &connection);
    void answer(Connection &connection);

    int m_listenFd = -1;
    qint64 m_acceptPausedUntil = 0;   // monotonic milliseconds
    int m_wakeFd = -1;
    quint16 m_port = 0;
    ListenerLimits m_limits;
    // Sized before the thread starts: the thread itself never allocates, so it costs its stack
    // and nothing of the heap.
    std::vector<Connection> m_connections;
    std::vector<pollfd> m_polled;
    std::thread m_thread;
};
