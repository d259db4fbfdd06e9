// SPDX-License-Identifier: MIT
// The settings store's file: where it lies, its format (an INI file of the program's values and
// nothing else, read a line at a time) and the program's values read from it.
#pragma once

#include <QByteArray>
#include <QHash>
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

} // namespace Dop1

// The file's format, as the store's safe replace (settingsreplace.h) writes and checks it.
namespace SettingsFile {

struct StoredValue
{
    // The value as the file has it, written back as it is while unchanged: a value of another
    // type than text keeps its form.
    QByteArray raw;
    // What it reads as; none for a list or a value of another type.
    std::optional<QString> text;
    // Written with the program's own spelling of the name: it wins over any other spelling.
    bool ownSpelling = true;
};

using Values = QHash<QString, StoredValue>;

struct Contents
{
    // By the settings table's spelling.
    Values values;
    // Whether the file holds anything besides the program's values: other names, other
    // sections, comments, lines of no value or too long to be the program's.
    bool foreign = false;
};

// The program's values in a store file, or nothing when there is no file to read: missing, a
// link that leads nowhere or round in a loop, a file this user may not read, or one that cannot
// be read to its end.
std::optional<Contents> readStore(const QString &path);
// What the store's file holds for the given values: the program's own names, in the table's order.
QByteArray storeText(const Values &values);
// A text as the store writes it, in the form the file's reading reads back.
QByteArray encoded(const QString &value);
// Whether a file read back holds exactly the values meant, and nothing else.
bool holdsExactly(const std::optional<Contents> &readBack, const Values &meant);

// What this process last found in the store or put there. A store that went away under the
// running program (its folder removed, the file replaced by a link that leads nowhere) is
// written whole from it, so that one change does not become the only value left, which the
// next start would take for a first run.
void remember(const QString &path, const Values &values);
Values rememberedFor(const QString &path);

} // namespace SettingsFile
