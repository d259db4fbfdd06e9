// SPDX-License-Identifier: MIT
// The computer's own IPv4 addresses, read from its network interfaces without blocking the clock.
#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

struct ifaddrs;

// The addresses worth showing among the interfaces' entries (a getifaddrs list, in its order): the
// IPv4 addresses of the interfaces that are up, each once, the first max of them in the entries'
// order. Loopback addresses are shown only when no other interface carries one; entries of other
// families and entries without an address are left out.
QStringList ChooseLocalAddresses(const ifaddrs *entries, int max = 3);

// ChooseLocalAddresses of the interfaces as they are now; empty when they cannot be read.
QStringList ReadLocalAddresses();

class LocalAddressLookup : public QObject
{
    Q_OBJECT
public:
    using Reader = std::function<QStringList()>;

    explicit LocalAddressLookup(QObject *parent = nullptr);

    // Starts a read of the interfaces on a thread of its own unless one is still under way; a
    // slow answer then costs nothing but a late list.
    void refresh();

    // Where the addresses come from, ReadLocalAddresses unless a test feeds its own. It runs on
    // the lookup's thread.
    void setReader(Reader read) { m_read = std::move(read); }

signals:
    // The addresses of the finished read; empty when it failed.
    void finished(const QStringList &addresses);

private:
    bool m_pending = false;
    Reader m_read = ReadLocalAddresses;
};
