// SPDX-License-Identifier: MIT
// The host's own IPv4 addresses, looked up from its own name without blocking the clock.
#pragma once

#include <QObject>
#include <QStringList>

struct addrinfo;

// The first max distinct IPv4 addresses of a lookup's answer, in its order, in dotted decimal
// form; other families are left out.
QStringList FirstIPv4Addresses(const addrinfo *answer, int max = 3);

// Looks the name up and answers FirstIPv4Addresses of the result; empty when it fails. Blocks
// while the resolver works.
QStringList LookUpIPv4Addresses(const QString &hostName);

class LocalAddressLookup : public QObject
{
    Q_OBJECT
public:
    explicit LocalAddressLookup(QObject *parent = nullptr);

    // Starts a lookup of the host's own name on a thread of its own unless one is still under
    // way; a slow resolver then costs nothing but a late list.
    void refresh();

    // The name to look up; empty means the host's own name. Tests use it to feed a fixture.
    void setHostName(const QString &name) { m_hostName = name; }

signals:
    // The addresses of the finished lookup; empty when it failed.
    void finished(const QStringList &addresses);

private:
    bool m_pending = false;
    QString m_hostName;
};
