// SPDX-License-Identifier: MIT
// The per-user settings store: the program's values by name, read and written at once.
#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace Dop1 {

// What one read of the store found of the program's values.
class StoredValues
{
public:
    bool contains(const QString &name) const;
    // The value, "0" when the store has none; raises StoreError when it is not text.
    QString value(const QString &name) const;

private:
    friend StoredValues ReadSettings();
    // By the settings table's spelling; none for a value of another type than text.
    QHash<QString, std::optional<QString>> m_values;
};

// The store's file: the per-user configuration folder's Varnholt/VarnholtTickora 1.0.conf.
QString StorePath();

// Every value of the store in one read. A store that cannot be read holds none.
StoredValues ReadSettings();
// A value of the store, "0" when it has none; raises StoreError when it is not text.
QString ReadSetting(const QString &name);
// Stores a value at once; raises StoreError when the store cannot be written.
void WriteSetting(const QString &name, const QString &value);
// Stores several values in one replacement of the store: all of them or, on StoreError, none.
void WriteSettings(const QList<QPair<QString, QString>> &values);

} // namespace Dop1
