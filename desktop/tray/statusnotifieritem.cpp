// SPDX-License-Identifier: MIT
// A stand-in StatusNotifierItem: registration, tip, Activate and ContextMenu over the bus.
#include "statusnotifieritem.h"

#include "desktop/bus/statusnotifier.h"

#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QPointer>

namespace {

struct ToolTipValue
{
    QString title;
};

const QString ItemPath = QStringLiteral("/StatusNotifierItem");

} // namespace

Q_DECLARE_METATYPE(ToolTipValue)

QDBusArgument &operator<<(QDBusArgument &argument, const ToolTipValue &tip)
{
    argument.beginStructure();
    argument << QString();
    argument.beginArray(qMetaTypeId<int>());
    argument.endArray();
    argument << tip.title << QString();
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, ToolTipValue &tip)
{
    argument.beginStructure();
    QString icon;
    argument >> icon;
    argument.beginArray();
    while (!argument.atEnd()) {
        int skip = 0;
        argument >> skip;
    }
    argument.endArray();
    QString text;
    argument >> tip.title >> text;
    argument.endStructure();
    return argument;
}

class StandInItemAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ id)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QString IconName READ iconName)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(ToolTipValue ToolTip READ toolTip)
public:
    explicit StandInItemAdaptor(StatusNotifierItem *item) : QDBusAbstractAdaptor(item), m_item(item) {}
    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const { return QStringLiteral("Varnholt Tickora"); }
    QString status() const { return QStringLiteral("Active"); }
    QString iconName() const { return QStringLiteral("org.varnholt.Tickora"); }
    bool itemIsMenu() const { return false; }
    ToolTipValue toolTip() const { return {m_item->m_toolTip}; }

public slots:
    void Activate(int, int) { emit m_item->activated(); }
    void SecondaryActivate(int, int) {}
    void ContextMenu(int x, int y) { emit m_item->contextMenuRequested(QPoint(x, y)); }
    void Scroll(int, const QString &) {}

signals:
    void NewToolTip();

private:
    StatusNotifierItem *m_item;
};

StatusNotifierItem::StatusNotifierItem(const QIcon &icon, QMenu *, QObject *parent)
    : QObject(parent), m_icon(icon), m_adaptor(new StandInItemAdaptor(this))
{
    qDBusRegisterMetaType<ToolTipValue>();
}

StatusNotifierItem::~StatusNotifierItem()
{
    withdraw();
}

void StatusNotifierItem::registerOn(const QDBusConnection &bus)
{
    if (m_bus && m_bus->name() != bus.name())
        withdraw();
    ++m_attempt;
    m_registered = false;
    m_bus = bus;
    m_bus->registerObject(ItemPath, this, QDBusConnection::ExportAdaptors);
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(StatusNotifier::WatcherService),
                                                      QLatin1String(StatusNotifier::WatcherPath),
                                                      QLatin1String(StatusNotifier::WatcherInterface),
                                                      QStringLiteral("RegisterStatusNotifierItem"));
    call << m_bus->baseService();
    auto *watch = new QDBusPendingCallWatcher(m_bus->asyncCall(call, RegistrationTimeLimitMs), this);
    const quint64 attempt = m_attempt;
    connect(watch, &QDBusPendingCallWatcher::finished, this, [this, attempt](QDBusPendingCallWatcher *answer) {
        answer->deleteLater();
        if (attempt != m_attempt)
            return;
        if (answer->isError()) {
            emit refused(answer->error().message());
            return;
        }
        m_registered = true;
        emit registered();
    });
}

void StatusNotifierItem::withdraw()
{
    ++m_attempt;
    m_registered = false;
    if (m_bus && m_bus->isConnected())
        m_bus->unregisterObject(ItemPath);
    m_bus.reset();
}

void StatusNotifierItem::setToolTip(const QString &tip)
{
    if (tip == m_toolTip)
        return;
    m_toolTip = tip;
    emit m_adaptor->NewToolTip();
}

#include "statusnotifieritem.moc"
