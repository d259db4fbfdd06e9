// SPDX-License-Identifier: MIT
// A menu's entries offered over the bus as com.canonical.dbusmenu, version 3.
#include "dbusmenuexporter.h"

#include <QAction>
#include <QActionEvent>
#include <QActionGroup>
#include <QDBusAbstractAdaptor>
#include <QDBusError>
#include <QMenu>
#include <QTimer>

namespace {

// The root entry, the menu itself, has this id; the entries are numbered from 1 as first seen.
constexpr int RootId = 0;

// Every property an entry may carry: one that an entry stops carrying is announced as removed.
const QStringList EntryKeys = {QStringLiteral("type"),        QStringLiteral("label"),
                               QStringLiteral("enabled"),     QStringLiteral("visible"),
                               QStringLiteral("toggle-type"), QStringLiteral("toggle-state"),
                               QStringLiteral("children-display")};

// An empty list of names asks for everything. A name the entry does not carry is left out, so
// callers that need it must check the result.
QVariantMap only(const QVariantMap &all, const QStringList &names)
{
    if (names.isEmpty())
        return all;
    QVariantMap chosen;
    for (const QString &name : names) {
        const auto found = all.constFind(name);
        if (found != all.constEnd())
            chosen.insert(name, found.value());
    }
    return chosen;
}

// The root stands for the menu itself and has no QAction to read from, so its one property is
// built here and filtered like an entry's.
QVariantMap rootProperties(const QStringList &names)
{
    return only({{QStringLiteral("children-display"), QStringLiteral("submenu")}}, names);
}

} // namespace

// Qt's bus layer finds the types of slots and signals by their written names: these are written
// as registered, not by their aliases. The call being answered is known to the adaptor's parent,
// the exporter, which sends the errors.
class DBusMenuAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version)
    Q_PROPERTY(QString TextDirection READ textDirection)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath)

public:
    explicit DBusMenuAdaptor(DBusMenuExporter *exporter) : QDBusAbstractAdaptor(exporter), m_exporter(exporter) {}

    uint version() const { return 3; }
    QString textDirection() const { return QStringLiteral("ltr"); }
    QString status() const { return QStringLiteral("normal"); }
    QStringList iconThemePath() const { return {}; }

public slots:
    // Qt sends the returned revision as the first output and the non-const reference, layout, as
    // the second. Once an error reply has been sent, Qt drops the ordinary one, so the value
    // returned after it no longer matters.
    uint GetLayout(int parentId, int recursionDepth, const QStringList &propertyNames, DBusMenuLayoutItem &layout)
    {
        QString error;
        const uint revision = m_exporter->layout(parentId, recursionDepth, propertyNames, layout, error);
        if (!error.isEmpty())
            m_exporter->sendErrorReply(QDBusError::InvalidArgs, error);
        return revision;
    }

    QList<DBusMenuItem> GetGroupProperties(const QList<int> &ids, const QStringList &propertyNames)
    {
        return m_exporter->groupProperties(ids, propertyNames);
    }

    QDBusVariant GetProperty(int id, const QString &name)
    {
        QVariant value;
        // An unknown entry and a known one without this property give the same error: asking a
        // separator for its label fails just as a wrong id does.
        if (!m_exporter->property(id, name, value))
            m_exporter->sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("no property %1 on entry %2").arg(name).arg(id));
        return QDBusVariant(value);
    }

    void Event(int id, const QString &eventId, const QDBusVariant &data, uint timestamp)
    {
        Q_UNUSED(data);
        Q_UNUSED(timestamp);
        m_exporter->handleEvent(id, eventId);
    }

    QList<int> EventGroup(const QList<DBusMenuEvent> &events)
    {
        QList<int> unknown;
        for (const DBusMenuEvent &event : events) {
            if (!m_exporter->handleEvent(event.id, event.eventId))
                unknown.append(event.id);
        }
        // Only a group without a single known id is an error. With 5 known and 9 unknown, the
        // event for 5 is handled and the reply lists 9.
        if (!events.isEmpty() && unknown.size() == events.size())
            m_exporter->sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("none of the entries is known"));
        return unknown;
    }

    bool AboutToShow(int id)
    {
        if (!m_exporter->aboutToShowEntry(id))
            m_exporter->sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("no entry %1").arg(id));
        // The entries are read afresh on every call: the host never needs to fetch them again.
        return false;
    }

    // The returned list would name entries whose layout must be fetched again; it stays empty for
    // the same reason AboutToShow returns false. Unknown ids go out through idErrors.
    QList<int> AboutToShowGroup(const QList<int> &ids, QList<int> &idErrors)
    {
        idErrors.clear();
        for (int id : ids) {
            if (!m_exporter->aboutToShowEntry(id))
                idErrors.append(id);
        }
        if (!ids.isEmpty() && idErrors.size() == ids.size())
            m_exporter->sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("none of the entries is known"));
        return {};
    }

signals:
    void ItemsPropertiesUpdated(const QList<DBusMenuItem> &updatedProps, const QList<DBusMenuItemKeys> &removedProps);
    void LayoutUpdated(uint revision, int parent);
    void ItemActivationRequested(int id, uint timestamp);

private:
    DBusMenuExporter *m_exporter;
};

// The adaptor is made a child of the exporter, which is how ExportAdaptors finds it and how it
// gets deleted. Only the top menu is watched from the start; layoutOf adds each submenu when it
// reaches it.
DBusMenuExporter::DBusMenuExporter(QMenu *menu, QObject *parent)
    : QObject(parent), m_menu(menu), m_adaptor(new DBusMenuAdaptor(this))
{
    registerStatusNotifierTypes();
    watch(menu);
}

DBusMenuExporter::~DBusMenuExporter() = default;

// A literal "_" is doubled, because a single one marks the access key. So "&Open_it" becomes
// "_Open__it" and "A && B" becomes "A & B"; a lone "&" at the very end marks nothing and is
// dropped.
QString DBusMenuExporter::labelOf(const QString &text)
{
    QString label;
    label.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'_') {
            label += QStringLiteral("__");
        } else if (c == u'&') {
            // "&&" is a plain ampersand; a lone "&" marks the next character as the access key.
            if (i + 1 < text.size() && text.at(i + 1) == u'&') {
                label += u'&';
                // Steps over the second "&", which would otherwise be read as a mark for the
                // character after it.
                ++i;
            } else if (i + 1 < text.size()) {
                label += u'_';
            }
        } else {
            label += c;
        }
    }
    return label;
}

// Receives the events of every menu passed to watch, and only observes: the base class returns
// false, so the menu still handles them itself.
bool DBusMenuExporter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ActionAdded:
        announceLayout();
        break;
    case QEvent::ActionRemoved: {
        QAction *gone = static_cast<QActionEvent *>(event)->action();
        // take gives 0 for an action that never got an id, and entry ids start at 1. Both tables
        // must forget the action together; if it is added again later, it gets a new number.
        const int id = m_ids.take(gone);
        if (id)
            m_actions.remove(id);
        announceLayout();
        break;
    }
    case QEvent::ActionChanged: {
        QAction *changed = static_cast<QActionEvent *>(event)->action();
        const int id = m_ids.value(changed);
        // Without an id the entry has never been sent to a host, so there is nothing to update.
        if (!id)
            break;
        const QVariantMap properties = propertiesOf(changed, {});
        DBusMenuItemKeys removed{id, {}};
        // The earlier properties are not kept, so every key absent now is listed, even one the
        // entry never had. An entry that stops being checkable gets toggle-type and toggle-state
        // removed this way.
        for (const QString &key : EntryKeys) {
            if (!properties.contains(key))
                removed.keys.append(key);
        }
        emit m_adaptor->ItemsPropertiesUpdated({DBusMenuItem{id, properties}}, {removed});
        // An entry that gained or lost a submenu changes the menu's shape as well.
        if (changed->menu())
            announceLayout();
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// On failure item is left as it was and error is filled; a non-empty error is what GetLayout takes
// as failure.
uint DBusMenuExporter::layout(int parentId, int depth, const QStringList &names, DBusMenuLayoutItem &item,
                              QString &error)
{
    QMenu *menu = menuOf(parentId);
    if (!menu) {
        error = QStringLiteral("no menu at entry %1").arg(parentId);
        return m_revision;
    }
    item = layoutOf(parentId, menu, depth, names);
    return m_revision;
}

// depth counts the levels wanted below this entry: 0 gives the entry alone, 1 adds its direct
// entries, and a negative depth is passed down unchanged and so reaches the whole tree. With 2, a
// submenu is laid out with 1 and a submenu inside it with 0. The caller must pass the menu that
// belongs to id, since the properties are read through the id.
DBusMenuLayoutItem DBusMenuExporter::layoutOf(int id, QMenu *menu, int depth, const QStringList &names)
{
    DBusMenuLayoutItem item;
    item.id = id;
    item.properties = id == RootId ? rootProperties(names) : propertiesOf(actionOf(id), names);
    // Done before the depth check, so changes in a submenu are noticed even when the host asked
    // only for the entry that opens it.
    watch(menu);
    if (depth == 0)
        return item;
    const int below = depth < 0 ? depth : depth - 1;
    const QList<QAction *> entries = menu->actions();
    for (QAction *entry : entries) {
        // This is where entries get their numbers, so a host learns ids by asking for the layout.
        const int childId = idOf(entry);
        DBusMenuLayoutItem child;
        if (QMenu *submenu = entry->menu()) {
            child = layoutOf(childId, submenu, below, names);
        } else {
            child.id = childId;
            child.properties = propertiesOf(entry, names);
        }
        // The protocol declares children as an array of variants, so each child is wrapped rather
        // than appended as a structure.
        item.children.append(QDBusVariant(QVariant::fromValue(child)));
    }
    return item;
}

// No ids means the root and every entry numbered so far; entries not yet laid out are missing. The
// order of the entries follows the hash and is not the menu's order. An id without a living action
// is skipped without an error.
DBusMenuItemList DBusMenuExporter::groupProperties(const QList<int> &ids, const QStringList &names)
{
    QList<int> asked = ids;
    if (asked.isEmpty()) {
        asked = m_actions.keys();
        asked.prepend(RootId);
    }
    DBusMenuItemList found;
    for (int id : std::as_const(asked)) {
        if (id == RootId)
            found.append({id, rootProperties(names)});
        else if (QAction *action = actionOf(id))
            found.append({id, propertiesOf(action, names)});
    }
    return found;
}

bool DBusMenuExporter::property(int id, const QString &name, QVariant &value)
{
    if (!knows(id))
        return false;
    // The check above must come first: propertiesOf uses the action without testing it for null.
    const QVariantMap found = id == RootId ? rootProperties({name}) : propertiesOf(actionOf(id), {name});
    if (!found.contains(name))
        return false;
    value = found.value(name);
    return true;
}

// The result tells whether the id is known, not whether anything happened: a "hovered" event on a
// known entry does nothing and still gives true.
bool DBusMenuExporter::handleEvent(int id, const QString &eventId)
{
    if (!knows(id))
        return false;
    if (id == RootId) {
        // Queued, as every answer to the host: the reply leaves before anything the program does.
        if (eventId == QLatin1String("opened"))
            QMetaObject::invokeMethod(this, &DBusMenuExporter::aboutToShow, Qt::QueuedConnection);
        else if (eventId == QLatin1String("closed"))
            QMetaObject::invokeMethod(this, &DBusMenuExporter::closed, Qt::QueuedConnection);
        return true;
    }
    QAction *action = actionOf(id);
    // An entry with a submenu is not triggered, as a click there only opens it. The call is queued
    // on the action itself, so Qt discards it if the action is deleted first.
    if (eventId == QLatin1String("clicked") && !action->menu())
        QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
    return true;
}

bool DBusMenuExporter::aboutToShowEntry(int id)
{
    if (!knows(id))
        return false;
    if (id == RootId) {
        const QString host = calledFromDBus() ? message().service() : QString();
        QMetaObject::invokeMethod(this, [this, host] { emit prepared(host); }, Qt::QueuedConnection);
    }
    return true;
}

// An entry whose action was deleted counts as unknown, because its QPointer has become null.
// Callers rely on a true result before they use what actionOf returns.
bool DBusMenuExporter::knows(int id)
{
    return id == RootId ? !m_menu.isNull() : actionOf(id) != nullptr;
}

// Builds the full set and filters it last. Keys that do not apply are left out instead of being
// sent empty, which is what lets eventFilter work out the removed ones.
QVariantMap DBusMenuExporter::propertiesOf(QAction *action, const QStringList &names) const
{
    QVariantMap all;
    if (action->isSeparator()) {
        all.insert(QStringLiteral("type"), QStringLiteral("separator"));
    } else {
        all.insert(QStringLiteral("type"), QStringLiteral("standard"));
        all.insert(QStringLiteral("label"), labelOf(action->text()));
    }
    all.insert(QStringLiteral("enabled"), action->isEnabled());
    all.insert(QStringLiteral("visible"), action->isVisible());
    if (action->isCheckable()) {
        // Only an exclusive group behaves like radio buttons; a checkable entry in any other group
        // is still a checkmark.
        const bool radio = action->actionGroup() && action->actionGroup()->isExclusive();
        all.insert(QStringLiteral("toggle-type"), radio ? QStringLiteral("radio") : QStringLiteral("checkmark"));
        all.insert(QStringLiteral("toggle-state"), action->isChecked() ? 1 : 0);
    }
    if (action->menu())
        all.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    return only(all, names);
}

int DBusMenuExporter::idOf(QAction *action)
{
    // Looking up a new action inserts 0, which means "no number yet", and the reference writes the
    // new id straight into the table. It stays valid because the insert below goes into the other
    // hash.
    int &id = m_ids[action];
    if (!id) {
        id = m_nextId++;
        m_actions.insert(id, action);
    }
    return id;
}

QAction *DBusMenuExporter::actionOf(int id) const
{
    return m_actions.value(id).data();
}

// Null covers an unknown id, an entry without a submenu and a top menu that has been deleted;
// layout reports them all alike.
QMenu *DBusMenuExporter::menuOf(int id) const
{
    if (id == RootId)
        return m_menu.data();
    QAction *action = actionOf(id);
    return action ? action->menu() : nullptr;
}

void DBusMenuExporter::watch(QMenu *menu)
{
    // Installing the same filter again replaces it: no menu is watched twice.
    if (menu)
        menu->installEventFilter(this);
}

void DBusMenuExporter::announceLayout()
{
    // A burst of changes (a menu filled entry by entry) is one new layout.
    if (m_layoutAnnounced)
        return;
    m_layoutAnnounced = true;
    // Runs once control is back in the event loop, so three entries added in a row raise the
    // revision once, from 1 to 2. The flag is cleared before the signal, so a change made while it
    // is being delivered is announced in turn. Naming the root tells the host to read the whole
    // tree again, whichever menu changed.
    QTimer::singleShot(0, this, [this] {
        m_layoutAnnounced = false;
        ++m_revision;
        emit m_adaptor->LayoutUpdated(m_revision, RootId);
    });
}

#include "dbusmenuexporter.moc"
