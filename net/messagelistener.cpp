// SPDX-License-Identifier: MIT
// The idle message listener: a TCP server on its own thread that touches nothing of the program.
// Plain sockets and poll: the listener needs no more, and the thread then allocates nothing.
#include "messagelistener.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

qint64 nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// A listening socket on every local address: IPv6 and IPv4 on one socket where the host has
// IPv6, IPv4 alone where it has not. -1 when the port is taken.
int listenOn(quint16 port)
{
    int fd = socket(AF_INET6, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int on = 1, off = 0;
    int bound = -1;
    if (fd >= 0) {
        setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in6 any{};
        any.sin6_family = AF_INET6;
        any.sin6_addr = in6addr_any;
        any.sin6_port = htons(port);
        bound = bind(fd, reinterpret_cast<sockaddr *>(&any), sizeof any);
    } else {
        fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return -1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in any{};
        any.sin_family = AF_INET;
        any.sin_addr.s_addr = htonl(INADDR_ANY);
        any.sin_port = htons(port);
        bound = bind(fd, reinterpret_cast<sockaddr *>(&any), sizeof any);
    }
    if (bound != 0 || listen(fd, SOMAXCONN) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

quint16 boundPort(int fd)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return 0;
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<sockaddr_in6 *>(&address)->sin6_port);
    return ntohs(reinterpret_cast<sockaddr_in *>(&address)->sin_port);
}

void drop(int &fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

} // namespace

int listenerShare(quint64 descriptorLimit, int maxConnections)
{
    // What the program needs besides the listener, counted generously: a dozen or so at start,
    // a few more for each window, the tray and a store write.
    constexpr quint64 Reserve = 32;
    const quint64 share = descriptorLimit > Reserve ? (descriptorLimit - Reserve) / 2 : 0;
    return int(qMin(share, quint64(qMax(0, maxConnections))));
}

MessageListener::MessageListener(QObject *parent) : QObject(parent) {}

MessageListener::~MessageListener()
{
    stop();
}

bool MessageListener::start(quint16 port, const ListenerLimits &limits)
{
    stop();
    m_listenFd = listenOn(port);
    m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_port = m_listenFd >= 0 ? boundPort(m_listenFd) : 0;
    if (m_port == 0 || m_wakeFd < 0) {
        stop();
        return false;
    }
    m_limits = limits;
    m_acceptPausedUntil = 0;
    rlimit descriptors{};
    const quint64 limit = getrlimit(RLIMIT_NOFILE, &descriptors) == 0 && descriptors.rlim_cur != RLIM_INFINITY
        ? quint64(descriptors.rlim_cur)
        : std::numeric_limits<quint64>::max();
    m_connections.assign(size_t(listenerShare(limit, limits.maxConnections)), Connection());
    m_polled.assign(m_connections.size() + 2, pollfd());
    m_thread = std::thread([this] { serve(); });
    return true;
}

void MessageListener::stop()
{
    if (m_thread.joinable()) {
        const quint64 one = 1;
        if (write(m_wakeFd, &one, sizeof one) != sizeof one)
            qWarning("message listener: cannot wake its thread");
        m_thread.join();
    }
    for (Connection &connection : m_connections)
        drop(connection.fd);
    drop(m_listenFd);
    drop(m_wakeFd);
    m_port = 0;
}

void MessageListener::serve()
{
    for (;;) {
        const qint64 now = nowMs();
        m_polled[0] = {m_wakeFd, POLLIN, 0};
        // While accepting is paused the port is left out: it would report a waiting peer at once.
        const bool accepting = now >= m_acceptPausedUntil;
        m_polled[1] = {accepting ? m_listenFd : -1, POLLIN, 0};
        nfds_t count = 2;
        qint64 nextDeadline = accepting ? -1 : m_acceptPausedUntil;
        for (Connection &connection : m_connections) {
            if (connection.fd < 0)
                continue;
            if (connection.deadline <= now) {
                drop(connection.fd);
                continue;
            }
            m_polled[count++] = {connection.fd, POLLIN, 0};
            if (nextDeadline < 0 || connection.deadline < nextDeadline)
                nextDeadline = connection.deadline;
        }
        const int timeout = nextDeadline < 0 ? -1 : int(nextDeadline - now);
        if (poll(m_polled.data(), count, timeout) < 0 && errno != EINTR)
            return;
        if (m_polled[0].revents)
            return;
        // Connections first, by the descriptors they were polled with: one accepted below may
        // reuse a slot's place.
        for (nfds_t i = 2; i < count; ++i) {
            if (!m_polled[i].revents)
                continue;
            for (Connection &connection : m_connections)
                if (connection.fd == m_polled[i].fd)
                    read(connection);
        }
        if (m_polled[1].revents)
            accept();
    }
}

void MessageListener::accept()
{
    for (;;) {
        int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // Out of descriptors or memory: the peer stays queued, so wait a little rather than
            // spin on a port that keeps reporting it.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                m_acceptPausedUntil = nowMs() + 100;
            return;
        }
        Connection *free = nullptr;
        for (Connection &connection : m_connections)
            if (connection.fd < 0) {
                free = &connection;
                break;
            }
        if (!free) {
            drop(fd);
            continue;
        }
        const qint64 now = nowMs();
        const qint64 closeBy = now + m_limits.lifetimeMs;
        *free = Connection{fd, qMin(now + m_limits.idleTimeoutMs, closeBy), closeBy, 0, false};
    }
}

void MessageListener::read(Connection &connection)
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = recv(connection.fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (n <= 0) {
            // Closed before its line feed (the message is dropped unanswered), or done.
            drop(connection.fd);
            return;
        }
        // Once answered, whatever else comes is read only to close cleanly: one read a turn,
        // so the deadline the answer set still ends a peer that goes on sending.
        if (connection.answered)
            return;
        const void *end = memchr(buffer, '\n', size_t(n));
        const qint64 before = end ? static_cast<const char *>(end) - buffer : n;
        if (connection.received + before > m_limits.maxMessageBytes) {
            drop(connection.fd);
            return;
        }
        connection.received += int(before);
        connection.deadline = qMin(nowMs() + m_limits.idleTimeoutMs, connection.closeBy);
        if (end) {
            answer(connection);
            return;
        }
    }
}

void MessageListener::answer(Connection &connection)
{
    // Three bytes into an empty send buffer: they always fit.
    static const char ok[] = "OK\n";
    send(connection.fd, ok, sizeof ok - 1, MSG_NOSIGNAL);
    shutdown(connection.fd, SHUT_WR);
    connection.answered = true;
}
