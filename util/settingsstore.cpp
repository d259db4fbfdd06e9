// The per-user settings store: string values under one key, opened afresh for every call.
#include "dop1.h"
#include "tickoraerror.h"

#include <QSettings>
#include <memory>

namespace Dop1 {

namespace {

// On Windows the store is the registry key; elsewhere a per-user file in the platform's
// configuration folder with the same value names and string forms.
std::unique_ptr<QSettings> openStore()
{
#ifdef Q_OS_WIN
    return std::make_unique<QSettings>(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Varnholt\\") + ProgramKey, QSettings::NativeFormat);
#else
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Varnholt"), ProgramKey);
#endif
}

// Value names match without regard to case, as they do in the registry.
QString storedKey(const QSettings &store, const QString &name)
{
    if (store.contains(name))
        return name;
    const QStringList keys = store.childKeys();
    for (const QString &key : keys) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return key;
    }
    return QString();
}

} // namespace

QString ReadSetting(const QString &name)
{
    const std::unique_ptr<QSettings> store = openStore();
    const QString key = storedKey(*store, name);
    if (key.isEmpty())
        return QStringLiteral("0");
    const QVariant value = store->value(key);
    if (value.typeId() != QMetaType::QString)
        throw StoreError(QStringLiteral("Invalid data type for '%1'").arg(name));
    return value.toString();
}

void WriteSetting(const QString &name, const QString &value)
{
    const std::unique_ptr<QSettings> store = openStore();
    const QString key = storedKey(*store, name);
    if (!key.isEmpty() && key != name)
        store->remove(key);
    store->setValue(name, value);
    // QSettings replaces the file through a temporary copy, so a crash mid-write leaves the
    // old or the new store, never a torn one.
    store->sync();
    if (store->status() != QSettings::NoError)
        throw StoreError(QStringLiteral("Failed to set data for '%1'").arg(name));
}

} // namespace Dop1
