// SPDX-License-Identifier: MIT
// Feeds the session model: the bus joined and lost, the watcher's and hosts' names, the watcher's
// host signals, and the XEmbed tray's selection owner.
#include "sessiondriver.h"

#include "desktop/bus/messagebus.h"
#include "desktop/bus/sessionbus.h"
#include "desktop/bus/statusnotifier.h"
#include "desktop/x11/listedwindows.h"
#include "desktop/x11/xembedtray.h"
#include "util/logcategories.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QPointer>
#include <QTimer>

namespace {

// A watcher that has not answered by then is slow or hung: said once, and asked on regardless.
constexpr int WatcherAnswerMs = 2500;

// The prefix ends in a dash, so "org.kde.StatusNotifierHost-4711" counts as a host while
// "org.kde.StatusNotifierWatcher" does not.
bool isHostName(const QString &name)
{
    for (const char *prefix : StatusNotifier::HostPrefixes) {
        if (name.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

// None leaves the switch and shares the last return. The results are string literals, so report()
// can hand them to a "%s" without anyone owning them.
const char *trayName(SessionModel::Tray tray)
{
    switch (tray) {
    case SessionModel::Tray::StatusNotifier:
        return "our StatusNotifierItem";
    case SessionModel::Tray::XEmbed:
        return "the XEmbed tray";
    case SessionModel::Tray::None:
        break;
    }
    return "no tray";
}

} // namespace

// The link and the tray watch are children of the driver and end with it. Their signals are
// connected here and nothing runs until start(), so not even the first join goes unheard.
SessionDriver::SessionDriver(const QString &address, QObject *parent)
    : QObject(parent), m_link(new SessionBusLink(address, this)), m_xembed(new XEmbedTrayWatch(this))
{
    connect(m_link, &SessionBusLink::connected, this, &SessionDriver::onJoined);
    connect(m_link, &SessionBusLink::lost, this, &SessionDriver::onLost);
    // The XEmbed selection has nothing to do with the bus, so this changes the model without
    // touching either generation.
    connect(m_xembed, &XEmbedTrayWatch::present, this, [this](bool owned) {
        m_model.xembedTray(owned);
        report(owned ? "an XEmbed tray is there" : "no XEmbed tray");
    });
}

SessionDriver::~SessionDriver() = default;

// To be called after the listeners of busJoined() are connected: a listener added later would miss
// a join that has already happened.
void SessionDriver::start()
{
    m_xembed->start();
    m_link->start();
}

// Each join brings a new connection, so callers fetch it when they need it rather than keep one
// across a loss of the bus.
QDBusConnection SessionDriver::connection() const
{
    return m_link->connection();
}

void SessionDriver::itemRegistering(const QString &itemName)
{
    // Kept so that onItemUnregistered() can tell our item from those of other programs.
    m_itemName = itemName;
    m_model.itemRegistering();
    report("our item is being registered");
}

void SessionDriver::itemRegistered()
{
    m_model.itemRegistered();
    report("the watcher took our item");
}

void SessionDriver::itemRefused(const QString &why)
{
    qCInfo(lcSessionBus) << "the watcher turned our item away:" << why;
    m_model.itemRefused();
    report("our item was turned away");
}

void SessionDriver::itemWithdrawn()
{
    m_model.itemWithdrawn();
    report("our item was taken off the bus");
}

void SessionDriver::onJoined(const QDBusConnection &joined)
{
    // Two counters mark pending calls as outdated. m_generation also rises when the watcher's name
    // changes hands, m_busGeneration only when a bus is joined or lost. If both stand at 1 and a
    // watcher then appears, they are 2 and 1: what an earlier watcher said is dropped, while an
    // owner asked of the same bus still counts.
    ++m_generation;
    ++m_busGeneration;
    // connect() is not const, so it needs a copy; the copy stands for the same underlying
    // connection.
    QDBusConnection bus = joined;
    m_model.busConnected();
    // Every name's change, for the hosts' names: their names carry a number of each host's own.
    bus.connect(MessageBus::Service, MessageBus::Path, MessageBus::Interface, QStringLiteral("NameOwnerChanged"), this,
                SLOT(onNameOwnerChanged(QString,QString,QString)));
    // From whoever owns the watcher's name now: Qt would ask the bus for the owner on this thread.
    bus.connect(QString(), QLatin1String(StatusNotifier::WatcherPath), QLatin1String(StatusNotifier::WatcherInterface),
                QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(onHostRegistered()));
    bus.connect(QString(), QLatin1String(StatusNotifier::WatcherPath), QLatin1String(StatusNotifier::WatcherInterface),
                QStringLiteral("StatusNotifierHostUnregistered"), this, SLOT(onHostUnregistered()));
    bus.connect(QString(), QLatin1String(StatusNotifier::WatcherPath), QLatin1String(StatusNotifier::WatcherInterface),
                QStringLiteral("StatusNotifierItemUnregistered"), this, SLOT(onItemUnregistered(QString)));
    emit busJoined(bus);
    report("joined the session bus");
    // Asked only after NameOwnerChanged is subscribed to: a name that appears around now is then
    // in the list, or announced by the signal, or both. The other way round, one could slip in
    // between unseen.
    askNames();
}

void SessionDriver::onLost()
{
    // Replies still under way from the ended bus find a newer number when they arrive and leave
    // the model alone.
    ++m_generation;
    ++m_busGeneration;
    m_model.busLost();
    report("the session bus ended");
}

void SessionDriver::askNames()
{
    const int generation = m_generation;
    auto *call = new QDBusPendingCallWatcher(connection().asyncCall(MessageBus::call(QStringLiteral("ListNames"))), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, generation](QDBusPendingCallWatcher *watch) {
        watch->deleteLater();
        const QDBusPendingReply<QStringList> reply = *watch;
        // The number was taken when the call was sent; a reply from before a change of bus or
        // watcher, or an error, ends here.
        if (generation != m_generation || !reply.isValid())
            return;
        const QStringList names = reply.value();
        for (const QString &name : names) {
            if (isHostName(name))
                m_model.hostNameOwned(name);
        }
        if (names.contains(QLatin1String(StatusNotifier::DesktopShellService))) {
            // ListNames tells that the name is there but not which connection holds it, so the
            // owner takes a second call.
            askOwner(QLatin1String(StatusNotifier::DesktopShellService), [this](const QString &owner) {
                m_model.shellOwner(owner);
                report("the desktop shell is on the bus");
            });
        }
        if (names.contains(QLatin1String(StatusNotifier::WatcherService)) && !m_model.watcherUp()) {
            m_model.watcherAppeared();
            report("a tray watcher is on the bus");
            askWatcher();
            askOwner(QLatin1String(StatusNotifier::WatcherService), [this](const QString &owner) {
                m_model.watcherOwner(owner);
                report("the tray watcher's connection is known");
            });
        } else {
            report("the bus's names read");
        }
    });
}

// An empty new owner means that the name has left the bus. The old owner is ignored, so a watcher
// replaced directly, say ":1.5" by ":1.9", is treated like one that has just come, with no
// watcherGone() in between.
void SessionDriver::onNameOwnerChanged(const QString &name, const QString &, const QString &newOwner)
{
    if (name == QLatin1String(StatusNotifier::WatcherService)) {
        // Raised before askWatcher() below, so that the new question carries the new number and
        // answers about the previous watcher no longer match.
        ++m_generation;
        if (newOwner.isEmpty()) {
            m_model.watcherGone();
            report("the tray watcher left the bus");
        } else {
            m_model.watcherAppeared();
            m_model.watcherOwner(newOwner);
            report("a tray watcher came onto the bus");
            askWatcher();
        }
        return;
    }
    if (name == QLatin1String(StatusNotifier::DesktopShellService)) {
        m_model.shellOwner(newOwner);
        report(newOwner.isEmpty() ? "the desktop shell left the bus" : "the desktop shell came onto the bus");
        return;
    }
    if (!isHostName(name))
        return;
    if (newOwner.isEmpty())
        m_model.hostNameGone(name);
    else
        m_model.hostNameOwned(name);
    report(newOwner.isEmpty() ? "a tray host left the bus" : "a tray host came onto the bus");
}

void SessionDriver::onHostRegistered()
{
    // The signal alone names no process, so askWatcher() follows to learn whether the watcher's
    // own process shows a window.
    m_model.watcherSaysHost(true);
    report("the watcher says a host registered");
    askWatcher();
}

void SessionDriver::onHostUnregistered()
{
    m_model.watcherSaysHost(false);
    report("the watcher says a host went");
}

// Watchers name an item by the name it registered by, or by its connection's unique name, each
// with or without the item's path after a "/" or an "@".
void SessionDriver::onItemUnregistered(const QString &id)
{
    // An empty name must never match: before an item is registered, an id such as
    // "/StatusNotifierItem" would otherwise pass for ours. Requiring the separator keeps an item
    // "…-42-1" apart from "…-42-10", while "…-42-1/StatusNotifierItem" still matches.
    const auto names = [&id](const QString &name) {
        return !name.isEmpty()
            && (id == name || id.startsWith(name + QLatin1Char('/')) || id.startsWith(name + QLatin1Char('@')));
    };
    if (!names(m_itemName) && !names(connection().baseService()))
        return;
    m_model.itemDropped();
    report("the watcher dropped our item");
}

// The callback runs at most once, later, from the event loop. It is not run at all when the call
// fails, as it does for a name without an owner, or when the bus has changed meanwhile.
void SessionDriver::askOwner(const QString &name, std::function<void(const QString &owner)> answered)
{
    const int generation = m_busGeneration;
    QDBusMessage ask = MessageBus::call(QStringLiteral("GetNameOwner"));
    ask << name;
    auto *call = new QDBusPendingCallWatcher(connection().asyncCall(ask), this);
    connect(call, &QDBusPendingCallWatcher::finished, this,
            [this, generation, answered = std::move(answered)](QDBusPendingCallWatcher *watch) {
                watch->deleteLater();
                const QDBusPendingReply<QString> reply = *watch;
                if (generation == m_busGeneration && reply.isValid())
                    answered(reply.value());
            });
}

// Works in two steps without blocking: the watcher is asked whether a host is registered, and only
// after a yes is the bus asked for the watcher's process, whose windows are then looked up.
void SessionDriver::askWatcher()
{
    QDBusConnection bus = connection();
    const int generation = m_generation;
    QDBusMessage get = QDBusMessage::createMethodCall(QLatin1String(StatusNotifier::WatcherService),
                                                      QLatin1String(StatusNotifier::WatcherPath),
                                                      MessageBus::Properties,
                                                      QStringLiteral("Get"));
    get << QLatin1String(StatusNotifier::WatcherInterface) << QLatin1String(StatusNotifier::HostRegisteredProperty);
    auto *call = new QDBusPendingCallWatcher(bus.asyncCall(get), this);
    // The call deletes itself once answered, which clears this pointer; the timer then finds
    // nothing to warn about. The timer only logs and cancels nothing, so an answer after three
    // seconds is still used.
    QPointer<QDBusPendingCallWatcher> pending(call);
    QTimer::singleShot(WatcherAnswerMs, this, [pending] {
        if (pending && !pending->isFinished())
            qCWarning(lcSessionBus) << "the tray's watcher on the session bus did not answer in time; still waiting for it";
    });
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, generation](QDBusPendingCallWatcher *watch) {
        watch->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *watch;
        if (generation != m_generation)
            return;
        // An error is an answer too: the watcher is there and knows of no host. Only the bus's
        // own errors for a call that went unanswered tell of silence.
        const QDBusError error = reply.error();
        if (error.isValid() && error.type() != QDBusError::NoReply && error.type() != QDBusError::Timeout)
            qCInfo(lcSessionBus, "the tray's watcher answered with an error (%s): it is there, and knows of no host",
                   qPrintable(error.name()));
        // An error, silence or a false value all come out as no host; the value is read only from
        // a valid reply.
        const bool says = reply.isValid() && reply.value().variant().toBool();
        m_model.watcherSaysHost(says);
        if (!says) {
            report("the watcher knows no host");
            return;
        }
        // A panel that is its own watcher owns no host name: its window vouches for the host.
        QDBusMessage pid = MessageBus::call(QStringLiteral("GetConnectionUnixProcessID"));
        pid << QLatin1String(StatusNotifier::WatcherService);
        auto *ask = new QDBusPendingCallWatcher(connection().asyncCall(pid), this);
        connect(ask, &QDBusPendingCallWatcher::finished, this, [this, generation](QDBusPendingCallWatcher *answer) {
            answer->deleteLater();
            const QDBusPendingReply<uint> owner = *answer;
            // Checked again because the watcher may have changed between the two replies, and the
            // process id would then belong to another one.
            if (generation != m_generation || !owner.isValid())
                return;
            const bool shows = ListedWindows::shownBy(owner.value());
            m_model.watcherShowsWindow(shows);
            report(shows ? "the watcher's panel shows a window" : "the watcher says a host is there, but none is on the bus");
        });
    });
}

// To be called after the model has been changed, since it compares the model's present state with
// the last one reported. An event that alters neither tray nor visibility logs nothing, yet
// changed() is still emitted, so its listeners must bear repeats.
void SessionDriver::report(const char *what)
{
    const SessionModel::Tray tray = m_model.tray();
    const bool shown = m_model.iconShown();
    if (tray != m_lastTray || shown != m_lastShown)
        qCInfo(lcSessionBus, "%s: the icon goes to %s, %s", what, trayName(tray), shown ? "shown" : "not shown yet");
    // Stored before changed() is emitted: a listener that calls back into the driver reaches
    // report() again, which must compare with this state and not the one before.
    m_lastTray = tray;
    m_lastShown = shown;
    emit changed();
}
