// SPDX-License-Identifier: MIT
// The host's own IPv4 addresses from a lookup of its own name on a short-lived thread.
#include "localaddresses.h"

#include <QSysInfo>
#include <QThread>
#include <QUrl>

#include <arpa/inet.h>
#include <memory>
#include <netdb.h>

QStringList FirstIPv4Addresses(const addrinfo *answer, int max)
{
    QStringList result;
    for (const addrinfo *entry = answer; entry && result.size() < max; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET || !entry->ai_addr)
            continue;
        char text[INET_ADDRSTRLEN];
        const auto *address = reinterpret_cast<const sockaddr_in *>(entry->ai_addr);
        if (!inet_ntop(AF_INET, &address->sin_addr, text, sizeof text))
            continue;
        const QString dotted = QString::fromLatin1(text);
        if (!result.contains(dotted))
            result << dotted;
    }
    return result;
}

QStringList LookUpIPv4Addresses(const QString &hostName)
{
    // A name in another script is looked up in its ASCII form, as the resolver knows it.
    const QByteArray name = QUrl::toAce(hostName);
    if (name.isEmpty())
        return {};
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *answer = nullptr;
    if (getaddrinfo(name.constData(), nullptr, &hints, &answer) != 0)
        return {};
    const QStringList result = FirstIPv4Addresses(answer);
    freeaddrinfo(answer);
    return result;
}

LocalAddressLookup::LocalAddressLookup(QObject *parent) : QObject(parent) {}

void LocalAddressLookup::refresh()
{
    if (m_pending)
        return;
    m_pending = true;
    const QString name = m_hostName.isEmpty() ? QSysInfo::machineHostName() : m_hostName;
    auto result = std::make_shared<QStringList>();
    // The thread object outlives its thread and deletes itself afterwards; the answer reaches
    // this object only if it still exists, so a lookup still running at exit harms nothing.
    QThread *worker = QThread::create([name, result] { *result = LookUpIPv4Addresses(name); });
    connect(worker, &QThread::finished, this, [this, result] {
        m_pending = false;
        emit finished(*result);
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}
