// SPDX-License-Identifier: MIT
// The accessibility bus found within a bound, handed to Qt's bridge, and the bridge switched on.
#include "accessibilitybus.h"

#include "util/logcategories.h"

#include <QAccessible>
#include <QDeadlineTimer>
#include <QMetaObject>

#include <dlfcn.h>

namespace AccessibilityBus {

namespace {

// Screen readers list the programs the registry knows: a bus without one reaches none of them.
// The bus starts it on the first call, as Qt's own first call (blocking) would.
const SessionBus::Call RegistryPing{"org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
                                    "org.freedesktop.DBus.Peer", "Ping"};
// Not started for the asking: where no launcher runs, no screen reader does either.
const SessionBus::Call LauncherAddress{"org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", false};

bool answers(const QString &address, const char *namedBy, QDeadlineTimer deadline)
{
    switch (SessionBus::ask(address, &RegistryPing, deadline).outcome) {
    case SessionBus::Answer::Answered:
        qCInfo(lcAccessibility) << "screen readers reach the program over the accessibility bus" << address
                                << "named by" << namedBy;
        return true;
    case SessionBus::Answer::Refused:
        qCInfo(lcAccessibility) << "the accessibility bus named by" << namedBy << "is not there:" << address;
        return false;
    case SessionBus::Answer::Silent:
        break;
    }
    qCWarning(lcAccessibility) << "the accessibility bus named by" << namedBy << "did not answer in time:" << address;
    return false;
}

} // namespace

QString find(const Sources &sources, int limitMs)
{
    const QDeadlineTimer deadline(limitMs);
    if (!sources.login.isEmpty() && answers(sources.login, "the login", deadline))
        return sources.login;
    const QString xRoot = QString::fromLocal8Bit(sources.xRoot);
    if (!xRoot.isEmpty() && xRoot != sources.login && answers(xRoot, "the X display", deadline))
        return xRoot;
    if (sources.session.isEmpty())
        return {};
    const SessionBus::Answer named = SessionBus::ask(sources.session, &LauncherAddress, deadline);
    if (named.outcome == SessionBus::Answer::Silent)
        qCInfo(lcAccessibility) << "the session bus did not say in time where the accessibility bus is";
    if (named.outcome != SessionBus::Answer::Answered || named.text.isEmpty() || named.text == sources.login
        || named.text == xRoot)
        return {};
    return answers(named.text, "the session bus", deadline) ? named.text : QString();
}

bool handToQt(const Sources &sources)
{
    const QString address = find(sources);
    if (address.isEmpty()) {
        // Qt's bridge would wait on a named bus that does not answer, on the GUI thread.
        qunsetenv("AT_SPI_BUS_ADDRESS");
        // Qt takes the bus once, on its first use: a launcher that comes later is not seen.
        qCInfo(lcAccessibility) << "no accessibility bus: a screen reader started later finds the program only "
                                   "once the program is started again";
        return false;
    }
    qputenv("AT_SPI_BUS_ADDRESS", address.toLocal8Bit());
    return true;
}

bool switchQtBridgeOn()
{
    if (QAccessible::isActive())
        return true;
    // Qt 6.4's bridge reads AT_SPI_BUS_ADDRESS and connects, but announces that while it is still
    // being made, before it listens to its own announcement, and stays off; it switches on only
    // for the session bus's word that a screen reader is in use, which Qt, kept from that bus,
    // never hears. Qt offers no public way to its switch: the bridge is taken from Qt's own
    // lookup, a private symbol found as the program runs, so the build needs none of Qt's private
    // headers and a Qt without it is left as it is; the switch is a slot, reached by name.
    //
    // On for the whole run, whether a screen reader is in use yet or not: a reader started later
    // finds the program, as the bus it listens on was there from the start. Unasked, the bridge
    // costs next to nothing: the tick's changes go out to a bus where no one listens.
    using Instance = QObject *(*)();
    // The bridge's first base is QObject: its address is that of its QObject.
    const auto instance = reinterpret_cast<Instance>(dlsym(RTLD_DEFAULT, "_ZN20QSpiAccessibleBridge8instanceEv"));
    QObject *bridge = instance ? instance() : nullptr;
    if (bridge && qstrcmp(bridge->metaObject()->className(), "QSpiAccessibleBridge") == 0)
        QMetaObject::invokeMethod(bridge, "enabledChanged", Qt::DirectConnection, Q_ARG(bool, true));
    if (!QAccessible::isActive()) {
        qCWarning(lcAccessibility) << "Qt's bridge to the accessibility bus could not be switched on: screen "
                                      "readers do not find the program";
        return false;
    }
    return true;
}

} // namespace AccessibilityBus
