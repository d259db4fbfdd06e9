// SPDX-License-Identifier: MIT
// The session model fed from the session bus's and the X display's own signals.
#pragma once

#include "sessionmodel.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>

class SessionBusLink;
class XEmbedTrayWatch;

class SessionDriver : public QObject
{
    Q_OBJECT
public:
    // address: the session bus's, read before Qt's own view of it was hidden.
    explicit SessionDriver(const QString &address, QObject *parent = nullptr);
    ~SessionDriver() override;

    void start();
    const SessionModel &model() const { return m_model; }
    // The bus joined now (not connected while there is none).
    QDBusConnection connection() const;

    // Our item's registration, as the tray icon reports it: the model is its one record. The name
    // is the one the item registers by, which the watcher names when it drops the item.
    void itemRegistering(const QString &itemName);
    void itemRegistered();
    void itemRefused(const QString &why);
    void itemWithdrawn();

signals:
    // After every event that may change an answer of the model.
    void changed();
    // A bus joined, the first or a new one.
    void busJoined(const QDBusConnection &bus);

private slots:
    void onNameOwnerChanged(const QString &name, const QString &oldOwner, const QString &newOwner);
    void onHostRegistered();
    void onHostUnregistered();
    void onItemUnregistered(const QString &id);

private:
    void onJoined(const QDBusConnection &bus);
    void onLost();
    void askWatcher();
    void askNames();
    // The unique name that owns a well-known one, handed to answered once it is known.
    void askOwner(const QString &name, std::function<void(const QString &owner)> answered);
    void report(const char *what);

    SessionModel m_model;
    QString m_itemName;
    SessionBusLink *m_link = nullptr;
    XEmbedTrayWatch *m_xembed = nullptr;
    // Answers to questions asked of an earlier watcher or bus are dropped; the answers to who owns
    // a name (askOwner) only when they came from an earlier bus.
    int m_generation = 0;
    int m_busGeneration = 0;
    bool m_lastShown = false;
    SessionModel::Tray m_lastTray = SessionModel::Tray::None;
};
