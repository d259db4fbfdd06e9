// The host's own IPv4 addresses from an asynchronous lookup of its own name.
#include "localaddresses.h"

#include <QHostInfo>

QStringList FirstIPv4Addresses(const QList<QHostAddress> &addresses, int max)
{
    QStringList result;
    for (const QHostAddress &address : addresses) {
        if (result.size() >= max)
            break;
        bool isV4 = false;
        const quint32 v4 = address.toIPv4Address(&isV4);
        if (isV4 && address.protocol() == QAbstractSocket::IPv4Protocol)
            result << QHostAddress(v4).toString();
    }
    return result;
}

LocalAddressLookup::LocalAddressLookup(QObject *parent) : QObject(parent) {}

LocalAddressLookup::~LocalAddressLookup() = default;

void LocalAddressLookup::refresh()
{
    if (m_pendingId >= 0)
        return;
    const QString name = m_hostName.isEmpty() ? QHostInfo::localHostName() : m_hostName;
    // The slot is named rather than given as a function: Qt 6.4 leaks a functor's callback when
    // the receiver goes away before the answer comes, as it may at exit.
    m_pendingId = QHostInfo::lookupHost(name, this, SLOT(lookedUp(QHostInfo)));
}

void LocalAddressLookup::lookedUp(const QHostInfo &info)
{
    m_pendingId = -1;
    emit finished(info.error() == QHostInfo::NoError ? FirstIPv4Addresses(info.addresses()) : QStringList());
}
