// SPDX-License-Identifier: MIT
// The settings store's safe replace: the program's values written at once, whole or not at all.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace Dop1 {

// Stores a value at once; raises StoreError when the store cannot be written.
void WriteSetting(const QString &name, const QString &value);
// Stores several values in one replacement of the store: all of them or, on StoreError, none.
void WriteSettings(const QList<QPair<QString, QString>> &values);

} // namespace Dop1
