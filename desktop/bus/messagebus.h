// SPDX-License-Identifier: MIT
// The message bus's own names, and the flags and answers of its RequestName.
#pragma once

#include <QDBusMessage>
#include <QString>

namespace MessageBus {

inline const QString Service = QStringLiteral("org.freedesktop.DBus");
inline const QString Path = QStringLiteral("/org/freedesktop/DBus");
inline const QString Interface = QStringLiteral("org.freedesktop.DBus");
inline const QString Properties = QStringLiteral("org.freedesktop.DBus.Properties");

// RequestName's flags.
constexpr uint AllowReplacement = 1;
constexpr uint ReplaceExisting = 2;
constexpr uint DoNotQueue = 4;
// Its answers that leave the name with the caller.
constexpr uint PrimaryOwner = 1;
constexpr uint AlreadyOwner = 4;

// A call of one of the bus's own methods.
inline QDBusMessage call(const QString &method)
{
    return QDBusMessage::createMethodCall(Service, Path, Interface, method);
}

} // namespace MessageBus
