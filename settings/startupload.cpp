// SPDX-License-Identifier: MIT
// The start-up load: first-run defaults, the zone offset, the stored settings into the controls,
// the tray icon and the address list.
#include "startupload.h"

#include "resources/art.h"
#include "beattime/beattime.h"
#include "util/dop1.h"
#include "util/errorbox.h"
#include "util/settingsstore.h"
#include "settingswriter.h"
#include "storedsettings.h"
#include "util/tickoraerror.h"

void StartupLoad::noteError(const QString &message)
{
    if (!m_errors.contains(message))
        m_errors << message;
}

QString StartupLoad::loadSetting(Setting key)
{
    if (m_storeFailedAtStart)
        return StoredSettings::firstRunDefault(key);
    try {
        return Dop1::ReadSetting(StoredSettings::name(key));
    } catch (const TickoraError &error) {
        noteError(error.message());
        return StoredSettings::firstRunDefault(key);
    }
}

void StartupLoad::run()
{
    m_errors.clear();
    m_storeFailedAtStart = false;
    m_writer.beginBatch([this](const QString &message) { noteError(message); });

    // First run: store the defaults. A store that cannot be read or written is reported once
    // and the load goes on with the defaults.
    bool firstRun = false;
    try {
        firstRun = Dop1::ReadSetting(StoredSettings::name(Setting::Reset)) != StoredSettings::firstRunDefault(Setting::Reset);
    } catch (const TickoraError &error) {
        noteError(error.message());
        m_storeFailedAtStart = true;
        m_writer.storeFailureReported();
    }
    if (firstRun) {
        for (const StoredSetting *setting : StoredSettings::firstRun())
            m_writer.write(setting->key, setting->firstRunDefault);
        m_storeFailedAtStart = m_writer.batchWriteFailed();
    }

    // The offset in force now.
    m_targets.setZoneOffset(SampleClock().zoneOffset);
    m_offsetLoaded = true;

    // Every value is read before the first handler stores one back: each write rewrites the
    // whole store, and a value of another type would then come back as text, unreported.
    const QString fontSize = loadSetting(Setting::FontSize);
    const QString statusBar = loadSetting(Setting::StatusBar);
    const QString stayOnTop = loadSetting(Setting::StayOnTop);
    const QString textBorder = loadSetting(Setting::TextBorder);
    const QString pic = loadSetting(Setting::Background);
    const QString picturePath = loadSetting(Setting::PictureFile);
    const QString textColor = loadSetting(Setting::TextColor);
    const QString borderColor = loadSetting(Setting::BorderColor);

    // Font size, at least the minimum; anything else gives the default.
    const std::optional<qint32> points = Dop1::TryTextToInt(fontSize);
    if (points && *points >= StoredSettings::FontSizeMinimum)
        m_targets.setFontSize(fontSize, *points);
    else
        m_targets.setFontSize(QString::number(StoredSettings::FontSizeDefault), StoredSettings::FontSizeDefault);

    m_targets.setStatusBarSwitch(statusBar != StoredSettings::SwitchOff);
    m_targets.setStayOnTopSwitch(stayOnTop != StoredSettings::SwitchOff);
    m_targets.setTextBorderSwitch(textBorder != StoredSettings::SwitchOff);

    // The background; an index that is not an integer or out of range selects nothing.
    const std::optional<qint32> index = Dop1::TryTextToInt(pic);
    if (!index)
        noteError(Dop1::NotAnIntegerMessage(pic));
    m_targets.setBackgroundIndex(index && *index >= 0 && *index <= PictureFileIndex ? *index : -1);

    m_targets.setPicturePath(picturePath);
    m_targets.setTextColor(quint32(Dop1::AtoL(textColor)));
    m_targets.setBorderColor(quint32(Dop1::AtoL(borderColor)));

    m_targets.storeStayOnTop();
    m_targets.addTrayIcon();
    m_targets.listLocalAddresses();

    m_writer.endBatch();
    const QStringList errors = std::exchange(m_errors, {});
    for (const QString &message : errors)
        ShowStandardError(message);
}
