// The tray icon: added, modified and removed like the shell's notification-area icon.
#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

class QMenu;
class QSystemTrayIcon;

class NotifyIcon : public QObject
{
    Q_OBJECT
public:
    enum Message { Add = 0, Modify = 1, Delete = 2 };

    // Tips are cut to this many characters, as the shell's 64-byte field allows.
    static constexpr int MaxTipLength = 63;

    NotifyIcon(const QIcon &icon, QMenu *menu, QObject *parent = nullptr);

    // Answers whether the tray accepted the message. Only a modify carries the tip.
    bool send(Message message, const QString &tip = QString());

    bool isShown() const;
    QString tip() const { return m_tip; }

signals:
    void doubleClicked();
    void contextRequested();

private:
    void onActivated(int reason);

    QSystemTrayIcon *m_icon = nullptr;
    QString m_tip;
    bool m_clickActivates = false;
};
