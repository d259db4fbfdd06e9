// SPDX-License-Identifier: MIT
// The start-up load: first-run defaults, the zone offset, the stored settings into the live settings,
// the clock's place, the tray icon and the address list.
#include "startupload.h"

#include "beattime/beattime.h"
#include "util/dop1.h"
#include "util/errorbox.h"
#include "util/logcategories.h"
#include "clock/placement.h"
#include "settingsfile.h"
#include "settingsmodel.h"
#include "storedsettings.h"
#include "util/tickoraerror.h"

#include <QScopeGuard>

namespace {

// The stored text of a setting, none where the store lacks it; raises StoreError for a value of
// another type than text.
std::optional<QString> storedText(const Dop1::StoredValues &stored, Setting key)
{
    const QString &name = StoredSettings::name(key);
    if (!stored.contains(name))
        return std::nullopt;
    return stored.value(name);
}

// A first run stores the defaults; so does every start after one that was cut short, as "not a
// first run" is stored only with them. Raises StoreError for a marker of another type than text.
bool isFirstRun(const Dop1::StoredValues &stored)
{
    return stored.value(StoredSettings::name(Setting::Reset)) != StoredSettings::firstRunDefault(Setting::Reset);
}

} // namespace

void StartupLoad::noteError(const QString &message)
{
    if (!m_errors.contains(message))
        m_errors << message;
}

void StartupLoad::writeFailed(const QString &message)
{
    m_storeFailed = true;
    noteError(message);
}

void StartupLoad::show(Setting key, const QString &text)
{
    const StoredSetting &setting = StoredSettings::of(key);
    const QVariant value = StoredSettings::liveValue(setting, text);
    // The spinner stands where the size is, within its own limits.
    if (setting.kind == SettingKind::Points)
        m_actions.setFontSizeSpinner(Dop1::TextToInt(value.toString()));
    m_settings.set(key, value);
}

void StartupLoad::run()
{
    m_errors.clear();
    m_storeFailed = false;
    m_writer.tellFailuresTo(this);
    // However the load ends, the user's changes are told in the error box.
    const auto toldAgain = qScopeGuard([this] { m_writer.tellFailuresTo(nullptr); });

    // One read of the whole store, before the first handler stores a value back.
    const Dop1::StoredValues stored = Dop1::ReadSettings();
    bool firstRun = false;
    bool trusted = true;
    try {
        firstRun = isFirstRun(stored);
    } catch (const TickoraError &error) {
        // A store whose marker is not text is told of once; the load goes on with the defaults
        // and writes nothing over the values it did not read.
        noteError(error.message());
        trusted = false;
        m_storeFailed = true;
    }

    // The first run's defaults, and on later runs those of the values the store lacks, in one
    // write: a run cut short leaves the store as it was, and the next start stores them again.
    QList<QPair<Setting, QString>> defaults;
    for (const StoredSetting *setting : StoredSettings::firstRun()) {
        if (firstRun || !stored.contains(setting->name))
            defaults.append({setting->key, setting->firstRunDefault});
    }
    if (trusted && !defaults.isEmpty())
        m_writer.write(defaults);
    const bool useDefaults = firstRun || !trusted;
    const auto loaded = [&](Setting key) {
        if (useDefaults)
            return StoredSettings::firstRunDefault(key);
        try {
            return storedText(stored, key).value_or(StoredSettings::firstRunDefault(key));
        } catch (const TickoraError &error) {
            noteError(error.message());
            return StoredSettings::firstRunDefault(key);
        }
    };

    // The offset in force now.
    m_settings.setZoneOffset(SampleClock().zoneOffset);

    for (const StoredSetting *setting : StoredSettings::loaded()) {
        const QString text = loaded(setting->key);
        // A list entry stored as something other than an integer is the one value the load
        // reports for its form; every other kind has a value for every text.
        if (setting->kind == SettingKind::Index && !Dop1::TryTextToInt(text))
            noteError(Dop1::NotAnIntegerMessage(text));
        show(setting->key, text);
    }

    // The clock's place, once its status bar has given it its height.
    std::optional<QPoint> place;
    try {
        if (const std::optional<QString> text = storedText(stored, Setting::Position))
            place = Placement::fromText(*text);
    } catch (const TickoraError &error) {
        // A place that cannot be read is no place: the clock goes where it was designed to.
        qCInfo(lcSettings, "the clock's stored place is not used: %s", qPrintable(error.message()));
    }
    m_actions.placeClock(place);

    m_actions.storeStayOnTop();
    m_actions.addTrayIcon();
    m_actions.listLocalAddresses();

    const QStringList errors = std::exchange(m_errors, {});
    for (const QString &message : errors)
        ShowStandardError(message);
}

void StartupLoad::showStored(Setting key)
{
    const Dop1::StoredValues stored = Dop1::ReadSettings();
    QString text = StoredSettings::firstRunDefault(key);
    try {
        if (!isFirstRun(stored))
            text = storedText(stored, key).value_or(text);
    } catch (const TickoraError &) {
        // What the next start cannot read, it loads as the default.
    }
    show(key, text);
}
