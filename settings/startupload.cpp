// SPDX-License-Identifier: MIT
// The start-up load: first-run defaults, the zone offset, the stored settings into the live settings,
// the clock's place, the tray icon and the address list.
#include "startupload.h"

#include "resources/art.h"
#include "beattime/beattime.h"
#include "util/dop1.h"
#include "util/errorbox.h"
#include "util/logcategories.h"
#include "clock/placement.h"
#include "util/settingsstore.h"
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
    switch (key) {
    case Setting::FontSize: {
        // At least the minimum; anything else gives the default. No upper limit: the spinner
        // shows its own.
        const std::optional<qint32> points = Dop1::TryTextToInt(text);
        if (points && *points >= StoredSettings::FontSizeMinimum) {
            m_actions.setFontSizeSpinner(*points);
            m_settings.setFontSizeText(text);
        } else {
            m_actions.setFontSizeSpinner(StoredSettings::FontSizeDefault);
            m_settings.setFontSizeText(QString::number(StoredSettings::FontSizeDefault));
        }
        break;
    }
    case Setting::StatusBar:
        m_settings.setStatusBar(StoredSettings::switchedOn(text));
        break;
    case Setting::StayOnTop:
        m_settings.setStayOnTop(StoredSettings::switchedOn(text));
        break;
    case Setting::TextBorder:
        m_settings.setTextBorder(StoredSettings::switchedOn(text));
        break;
    case Setting::Background: {
        // An index that is not an integer or out of range selects nothing.
        const std::optional<qint32> index = Dop1::TryTextToInt(text);
        m_settings.setBackgroundIndex(index && *index >= 0 && *index <= PictureFileIndex ? *index : -1);
        break;
    }
    case Setting::PictureFile:
        m_settings.setPicturePath(text);
        break;
    case Setting::TextColor:
        m_settings.setTextColor(quint32(Dop1::AtoL(text)));
        break;
    case Setting::BorderColor:
        m_settings.setBorderColor(quint32(Dop1::AtoL(text)));
        break;
    case Setting::Reset:
    case Setting::Position:
        break;
    }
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

    show(Setting::FontSize, loaded(Setting::FontSize));
    show(Setting::StatusBar, loaded(Setting::StatusBar));
    show(Setting::StayOnTop, loaded(Setting::StayOnTop));
    show(Setting::TextBorder, loaded(Setting::TextBorder));
    const QString pic = loaded(Setting::Background);
    if (!Dop1::TryTextToInt(pic))
        noteError(Dop1::NotAnIntegerMessage(pic));
    show(Setting::Background, pic);
    show(Setting::PictureFile, loaded(Setting::PictureFile));
    show(Setting::TextColor, loaded(Setting::TextColor));
    show(Setting::BorderColor, loaded(Setting::BorderColor));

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
