// SPDX-License-Identifier: MIT
// The tray icon as a StatusNotifierItem of the program's own (a stand-in until the full item with
// its exported menu lands: the same interface, without the menu export).
#pragma once

#include <QDBusConnection>
#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QString>

#include <optional>

class QMenu;

class StatusNotifierItem : public QObject
{
    Q_OBJECT
public:
    static constexpr int RegistrationTimeLimitMs = 5000;

    StatusNotifierItem(const QIcon &icon, QMenu *menu, QObject *parent = nullptr);
    ~StatusNotifierItem() override;

    void registerOn(const QDBusConnection &bus);
    void withdraw();
    void setToolTip(const QString &tip);
    QString toolTip() const { return m_toolTip; }
    bool isRegistered() const { return m_registered; }

signals:
    void registered();
    void refused(const QString &why);
    void activated();
    void contextMenuRequested(QPoint at);
    void hostMenuAboutToShow();
    void hostMenuClosed();

private:
    friend class StandInItemAdaptor;

    QString m_toolTip;
    QIcon m_icon;
    std::optional<QDBusConnection> m_bus;
    class StandInItemAdaptor *m_adaptor = nullptr;
    quint64 m_attempt = 0;
    bool m_registered = false;
};
