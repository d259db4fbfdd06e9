// SPDX-License-Identifier: MIT
// The computer's own IPv4 addresses from its interfaces, read on a short-lived thread.
#include "localaddresses.h"

#include <QThread>

#include <arpa/inet.h>
#include <cstring>
#include <ifaddrs.h>
#include <memory>
#include <net/if.h>
#include <netinet/in.h>

QStringList ChooseLocalAddresses(const ifaddrs *entries, int max)
{
    // The host's name is not asked: on many systems it resolves through the hosts file to a
    // loopback address whatever the interfaces carry.
    QStringList others;
    QStringList loopback;
    for (const ifaddrs *entry = entries; entry && others.size() < max; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || !(entry->ifa_flags & IFF_UP))
            continue;
        sockaddr_in address;
        std::memcpy(&address, entry->ifa_addr, sizeof address);
        char text[INET_ADDRSTRLEN];
        if (!inet_ntop(AF_INET, &address.sin_addr, text, sizeof text))
            continue;
        // Reachable from this computer alone: no use to whoever reads the list.
        const bool isLoopback = (entry->ifa_flags & IFF_LOOPBACK) || (ntohl(address.sin_addr.s_addr) >> 24) == 127;
        QStringList &into = isLoopback ? loopback : others;
        const QString dotted = QString::fromLatin1(text);
        if (!into.contains(dotted))
            into << dotted;
    }
    return (others.isEmpty() ? loopback : others).mid(0, qMax(0, max));
}

QStringList ReadLocalAddresses()
{
    ifaddrs *entries = nullptr;
    if (getifaddrs(&entries) != 0)
        return {};
    const QStringList chosen = ChooseLocalAddresses(entries);
    freeifaddrs(entries);
    return chosen;
}

LocalAddressLookup::LocalAddressLookup(QObject *parent) : QObject(parent) {}

void LocalAddressLookup::refresh()
{
    if (m_pending)
        return;
    m_pending = true;
    auto result = std::make_shared<QStringList>();
    // The thread object outlives its thread and deletes itself afterwards; the answer reaches
    // this object only if it still exists, so a read still running at exit harms nothing.
    QThread *worker = QThread::create([read = m_read, result] { *result = read(); });
    connect(worker, &QThread::finished, this, [this, result] {
        m_pending = false;
        emit finished(*result);
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}
