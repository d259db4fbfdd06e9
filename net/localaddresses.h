// The host's own IPv4 addresses, looked up from its own name without blocking the clock.
#pragma once

#include <QHostAddress>
#include <QHostInfo>
#include <QObject>
#include <QStringList>

// The first max IPv4 addresses in dotted decimal form, in the order given.
QStringList FirstIPv4Addresses(const QList<QHostAddress> &addresses, int max = 3);

class LocalAddressLookup : public QObject
{
    Q_OBJECT
public:
    explicit LocalAddressLookup(QObject *parent = nullptr);
    ~LocalAddressLookup() override;

    // Starts a lookup of the host's own name unless one is still under way; a slow resolver
    // then costs nothing but a late list.
    void refresh();

    // The name to look up; empty means the host's own name. Tests use it to feed a fixture.
    void setHostName(const QString &name) { m_hostName = name; }

signals:
    // The addresses of the finished lookup; empty when it failed.
    void finished(const QStringList &addresses);

private slots:
    void lookedUp(const QHostInfo &info);

private:
    int m_pendingId = -1;
    QString m_hostName;
};
