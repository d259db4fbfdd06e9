// SPDX-License-Identifier: MIT
// The tray icon as a StatusNotifierItem: its properties, a host's calls, and its registration.
#include "statusnotifieritem.h"

#include "dbusmenuexporter.h"
#include "desktop/bus/messagebus.h"
#include "desktop/bus/statusnotifier.h"
#include "util/logcategories.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QtEndian>

namespace {

// The menu's path beside the item's; hosts read it from the item's Menu property.
const QString MenuPath = QStringLiteral("/StatusNotifierItem/Menu");

// Panels draw their icons between 16 and 48 pixels; each picks the picture nearest its size.
constexpr int PixmapSizes[] = {16, 22, 24, 32, 48};

// Panels that show a label beside the icon keep room for this text, so that the icons beside it
// stay put as the reading changes: the longest reading (three digits of beats, two of hundredths)
// in eights, among the widest digits in a face whose digits differ in width.
const QString LabelGuide = QStringLiteral("@888://88");

int itemsMade = 0;

SniPixmapList pixmapsOf(const QIcon &icon)
{
    SniPixmapList pixmaps;
    for (int side : PixmapSizes) {
        // An icon never grows a picture beyond its own largest: sizes may repeat.
        const QImage image = icon.pixmap(QSize(side, side), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        if (image.isNull())
            continue;
        const bool seen = std::any_of(pixmaps.cbegin(), pixmaps.cend(), [&](const SniPixmap &p) {
            return p.width == image.width() && p.height == image.height();
        });
        if (seen)
            continue;
        SniPixmap pixmap{image.width(), image.height(), QByteArray(image.width() * image.height() * 4, Qt::Uninitialized)};
        auto *out = reinterpret_cast<quint32 *>(pixmap.argb.data());
        for (int y = 0; y < image.height(); ++y) {
            const auto *row = reinterpret_cast<const quint32 *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                *out++ = qToBigEndian(row[x]);
        }
        pixmaps.append(pixmap);
    }
    return pixmaps;
}

QString describe(const QDBusMessage &reply)
{
    return reply.errorName() + QStringLiteral(": ") + reply.errorMessage();
}

} // namespace

class StatusNotifierItemAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconName READ emptyName)
    Q_PROPERTY(QList<SniPixmap> IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ emptyName)
    Q_PROPERTY(QList<SniPixmap> OverlayIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionIconName READ emptyName)
    Q_PROPERTY(QList<SniPixmap> AttentionIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionMovieName READ emptyName)
    Q_PROPERTY(SniToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ menu)
    // The label some panels show beside the icon, and the text whose width they keep for it.
    Q_PROPERTY(QString XAyatanaLabel READ label)
    Q_PROPERTY(QString XAyatanaLabelGuide READ labelGuide)

public:
    explicit StatusNotifierItemAdaptor(StatusNotifierItem *item) : QDBusAbstractAdaptor(item), m_item(item) {}

    // Trays keep what the user chose for an item (hidden, shown) under this id.
    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const { return QCoreApplication::applicationName(); }
    QString title() const { return QStringLiteral("Varnholt Tickora"); }
    QString status() const { return QStringLiteral("Active"); }
    int windowId() const { return 0; }
    QString emptyName() const { return {}; }
    SniPixmapList iconPixmap() const { return m_item->m_pixmaps; }
    SniPixmapList noPixmaps() const { return {}; }
    // Trays show the title as the tip's text and the text as a second line below it.
    SniToolTip toolTip() const { return {QString(), {}, m_item->m_toolTip, QString()}; }
    bool itemIsMenu() const { return false; }
    QDBusObjectPath menu() const { return QDBusObjectPath(MenuPath); }
    // The reading beside the icon is the tip's: a clock in the panel is read without a hover.
    QString label() const { return m_item->m_toolTip; }
    QString labelGuide() const { return LabelGuide; }

public slots:
    void Activate(int x, int y)
    {
        Q_UNUSED(x);
        Q_UNUSED(y);
        m_item->emitLater([item = m_item] { emit item->activated(); });
    }

    void SecondaryActivate(int x, int y)
    {
        // A middle click has no meaning for the clock.
        Q_UNUSED(x);
        Q_UNUSED(y);
    }

    void ContextMenu(int x, int y)
    {
        m_item->emitLater([item = m_item, at = QPoint(x, y)] { emit item->contextMenuRequested(at); });
    }

    void Scroll(int delta, const QString &orientation)
    {
        Q_UNUSED(delta);
        Q_UNUSED(orientation);
    }

signals:
    void NewTitle();
    void NewIcon();
    void NewAttentionIcon();
    void NewOverlayIcon();
    void NewToolTip();
    void NewStatus(const QString &status);
    // Carries the new label and its guide: panels take them from the signal and ask for neither.
    void XAyatanaNewLabel(const QString &label, const QString &guide);

private:
    StatusNotifierItem *m_item;
};

StatusNotifierItem::StatusNotifierItem(const QIcon &icon, QMenu *menu, QObject *parent)
    : QObject(parent),
      m_serviceName(QLatin1String(StatusNotifier::ItemNamePrefix) + QString::number(QCoreApplication::applicationPid())
                    + QLatin1Char('-') + QString::number(++itemsMade)),
      m_pixmaps(pixmapsOf(icon)),
      m_menu(new DBusMenuExporter(menu, this)),
      m_adaptor(new StatusNotifierItemAdaptor(this))
{
    registerStatusNotifierTypes();
    connect(m_menu, &DBusMenuExporter::aboutToShow, this, &StatusNotifierItem::hostMenuAboutToShow);
    connect(m_menu, &DBusMenuExporter::prepared, this, &StatusNotifierItem::hostMenuPrepared);
    connect(m_menu, &DBusMenuExporter::closed, this, &StatusNotifierItem::hostMenuClosed);
}

StatusNotifierItem::~StatusNotifierItem()
{
    withdraw();
}

void StatusNotifierItem::registerOn(const QDBusConnection &bus)
{
    if (m_bus && m_bus->name() != bus.name())
        withdraw();
    const quint64 attempt = ++m_attempt;
    if (!m_bus) {
        if (!bus.isConnected()) {
            refuseLater(attempt, QStringLiteral("the connection is closed"));
            return;
        }
        QDBusConnection on(bus);
        if (!on.registerObject(QLatin1String(StatusNotifier::ItemPath), this, QDBusConnection::ExportAdaptors)) {
            refuseLater(attempt, QStringLiteral("another object holds %1 on this connection").arg(StatusNotifier::ItemPath));
            return;
        }
        if (!on.registerObject(MenuPath, m_menu, QDBusConnection::ExportAdaptors)) {
            on.unregisterObject(QLatin1String(StatusNotifier::ItemPath));
            refuseLater(attempt, QStringLiteral("another object holds %1 on this connection").arg(MenuPath));
            return;
        }
        m_bus = on;
    }
    m_deadline = QDeadlineTimer(m_timeLimitMs);
    requestName(attempt);
}

void StatusNotifierItem::requestName(quint64 attempt)
{
    // A connection the item moves to takes the name over from the one it left, whose letting go
    // may reach the bus later.
    QDBusMessage call = MessageBus::call(QStringLiteral("RequestName"));
    call << m_serviceName << (MessageBus::AllowReplacement | MessageBus::ReplaceExisting | MessageBus::DoNotQueue);
    callWithLimit(call, attempt, [this, attempt](const QDBusMessage &reply) {
        if (reply.type() == QDBusMessage::ErrorMessage) {
            refuse(attempt, QStringLiteral("the bus did not give the name %1: %2").arg(m_serviceName, describe(reply)));
            return;
        }
        const uint answer = reply.arguments().value(0).toUInt();
        if (answer != MessageBus::PrimaryOwner && answer != MessageBus::AlreadyOwner) {
            refuse(attempt, QStringLiteral("another connection owns %1").arg(m_serviceName));
            return;
        }
        askWatcher(attempt);
    });
}

void StatusNotifierItem::askWatcher(quint64 attempt)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QLatin1String(StatusNotifier::WatcherService), QLatin1String(StatusNotifier::WatcherPath),
        QLatin1String(StatusNotifier::WatcherInterface), QLatin1String(StatusNotifier::RegisterItemMethod));
    call << m_serviceName;
    // A watcher started by the bus for this call would have no host to show the icon: the
    // session's own panel starts its watcher, and the caller hears of it.
    call.setAutoStartService(false);
    callWithLimit(call, attempt, [this, attempt](const QDBusMessage &reply) {
        if (reply.type() == QDBusMessage::ErrorMessage) {
            refuse(attempt, QStringLiteral("the watcher did not take the icon: %1").arg(describe(reply)));
            return;
        }
        qCInfo(lcTray) << "the tray watcher took the icon as" << m_serviceName;
        emit registered();
    });
}

void StatusNotifierItem::callWithLimit(const QDBusMessage &call, quint64 attempt,
                                       std::function<void(const QDBusMessage &)> answered)
{
    // Both calls of one registration share its limit; Qt's bus layer turns a call that is not
    // answered in time into an error reply of its own.
    const int remaining = int(m_deadline.remainingTime());
    if (remaining <= 0) {
        refuseLater(attempt, QStringLiteral("no answer within %1 ms").arg(m_timeLimitMs));
        return;
    }
    auto *pending = new QDBusPendingCallWatcher(m_bus->asyncCall(call, remaining), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this, attempt, answered = std::move(answered)](QDBusPendingCallWatcher *done) {
                done->deleteLater();
                if (attempt == m_attempt)
                    answered(done->reply());
            });
}

void StatusNotifierItem::withdraw()
{
    ++m_attempt;
    if (!m_bus)
        return;
    m_bus->unregisterObject(MenuPath);
    m_bus->unregisterObject(QLatin1String(StatusNotifier::ItemPath));
    // Sent without awaiting the answer: the watcher and the hosts see the name go and drop the icon.
    QDBusMessage release = MessageBus::call(QStringLiteral("ReleaseName"));
    release << m_serviceName;
    m_bus->send(release);
    m_bus.reset();
}

void StatusNotifierItem::setToolTip(const QString &tip)
{
    if (tip == m_toolTip)
        return;
    m_toolTip = tip;
    emit m_adaptor->NewToolTip();
    emit m_adaptor->XAyatanaNewLabel(m_toolTip, LabelGuide);
}

void StatusNotifierItem::refuse(quint64 attempt, const QString &why)
{
    if (attempt != m_attempt)
        return;
    qCInfo(lcTray) << "no tray icon over the bus:" << why;
    emit refused(why);
}

void StatusNotifierItem::refuseLater(quint64 attempt, const QString &why)
{
    QMetaObject::invokeMethod(this, [this, attempt, why] { refuse(attempt, why); }, Qt::QueuedConnection);
}

void StatusNotifierItem::emitLater(std::function<void()> emitter)
{
    // The host's call is answered first; whatever the program does then cannot hold the answer.
    QMetaObject::invokeMethod(this, std::move(emitter), Qt::QueuedConnection);
}

#include "statusnotifieritem.moc"
