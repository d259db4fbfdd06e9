// SPDX-License-Identifier: MIT
// A menu's entries offered over the bus (com.canonical.dbusmenu) to trays that draw the menu themselves.
#pragma once

#include "statusnotifiertypes.h"

#include <QDBusContext>
#include <QDBusMessage>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QAction;
class QMenu;

// Lives on the GUI thread beside its menu. It is put on a connection by its owner
// (QDBusConnection::registerObject with ExportAdaptors); every call it answers is read from the
// menu as it is at that moment, and changes to the menu are announced to the host.
class DBusMenuExporter : public QObject, protected QDBusContext
{
    Q_OBJECT
public:
    explicit DBusMenuExporter(QMenu *menu, QObject *parent = nullptr);
    ~DBusMenuExporter() override;

    // The entry's text as the protocol writes it: "_" marks the access key where Qt writes "&".
    static QString labelOf(const QString &text);

signals:
    // The host is about to draw the menu: the "opened" event on the menu itself.
    void aboutToShow();
    // The host asked the menu itself to be made ready (AboutToShow). Most trays ask it as they draw
    // the menu and send no "opened" event (Xfce's panel); some ask it also with nothing shown.
    void prepared(const QString &host);
    // The host's menu has closed (the "closed" event on the menu itself).
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class DBusMenuAdaptor;

    uint layout(int parentId, int depth, const QStringList &names, DBusMenuLayoutItem &item, QString &error);
    DBusMenuItemList groupProperties(const QList<int> &ids, const QStringList &names);
    bool property(int id, const QString &name, QVariant &value);
    bool handleEvent(int id, const QString &eventId);
    bool aboutToShowEntry(int id);
    bool knows(int id);

    DBusMenuLayoutItem layoutOf(int id, QMenu *menu, int depth, const QStringList &names);
    QVariantMap propertiesOf(QAction *action, const QStringList &names) const;
    int idOf(QAction *action);
    QAction *actionOf(int id) const;
    QMenu *menuOf(int id) const;
    void watch(QMenu *menu);
    void announceLayout();

    QPointer<QMenu> m_menu;
    QHash<QAction *, int> m_ids;
    QHash<int, QPointer<QAction>> m_actions;
    int m_nextId = 1;
    uint m_revision = 1;
    bool m_layoutAnnounced = false;
    class DBusMenuAdaptor *m_adaptor = nullptr;
};
