// SPDX-License-Identifier: MIT
// The start-up load: first-run defaults, the zone offset, the stored settings into the controls,
// the tray icon and the address list.
#include "startupload.h"

#include "art.h"
#include "beattime.h"
#include "dop1.h"
#include "errorbox.h"
#include "tickoraerror.h"

const QList<QPair<QString, QString>> &StartupLoad::Defaults()
{
    static const QList<QPair<QString, QString>> defaults = {
        {QStringLiteral("RESET"), QStringLiteral("NO")},
        {QStringLiteral("BColor"), QStringLiteral("8388863")},
        {QStringLiteral("Extern"), QString()},
        {QStringLiteral("Pic"), QStringLiteral("0")},
        {QStringLiteral("Fontsize"), QStringLiteral("20")},
        {QStringLiteral("statusbar"), QStringLiteral("0")},
        {QStringLiteral("stayontop"), QStringLiteral("1")},
        {QStringLiteral("TColor"), QStringLiteral("8388608")},
        {QStringLiteral("textborder"), QStringLiteral("1")},
    };
    return defaults;
}

void StartupLoad::noteError(const QString &message)
{
    if (!m_errors.contains(message))
        m_errors << message;
}

void StartupLoad::store(const QString &name, const QString &value)
{
    // Once a write of the load has failed, the others are not tried: each could wait a second
    // for the store's lock, and the failure is reported once all the same.
    if (m_loading && m_writeFailedInLoad)
        return;
    try {
        Dop1::WriteSetting(name, value);
    } catch (const TickoraError &error) {
        writeFailed(error.message());
    }
}

void StartupLoad::writeFailed(const QString &message)
{
    if (!m_loading) {
        ShowStandardError(message);
        return;
    }
    // A store that cannot be written fails every write of the load alike: the first failure
    // (here or at the start of the load) is reported, the rest would only repeat it.
    if (m_storeFailedAtStart || m_writeFailedInLoad)
        return;
    m_writeFailedInLoad = true;
    noteError(message);
}

QString StartupLoad::loadSetting(const QString &name)
{
    auto firstRunDefault = [&name] {
        for (const auto &[key, value] : Defaults()) {
            if (key == name)
                return value;
        }
        return QString();
    };
    if (m_storeFailedAtStart)
        return firstRunDefault();
    try {
        return Dop1::ReadSetting(name);
    } catch (const TickoraError &error) {
        noteError(error.message());
        return firstRunDefault();
    }
}

void StartupLoad::run()
{
    m_loading = true;
    m_errors.clear();
    m_storeFailedAtStart = false;
    m_writeFailedInLoad = false;

    // First run: store the defaults. A store that cannot be read or written is reported once
    // and the load goes on with the defaults.
    bool firstRun = false;
    try {
        firstRun = Dop1::ReadSetting(QStringLiteral("RESET")) != QLatin1String("NO");
        if (firstRun) {
            for (const auto &[name, value] : Defaults())
                Dop1::WriteSetting(name, value);
        }
    } catch (const TickoraError &error) {
        noteError(error.message());
        m_storeFailedAtStart = true;
        // Only a write can have failed once the first run was recognised.
        m_writeFailedInLoad = firstRun;
    }

    // The offset in force now.
    m_targets.setZoneOffsetText(QString::number(SampleClock().zoneOffset));
    m_offsetLoaded = true;

    // Every value is read before the first handler stores one back: each write rewrites the
    // whole store, and a value of another type would then come back as text, unreported.
    const QString fontSize = loadSetting(QStringLiteral("Fontsize"));
    const QString statusBar = loadSetting(QStringLiteral("statusbar"));
    const QString stayOnTop = loadSetting(QStringLiteral("stayontop"));
    const QString textBorder = loadSetting(QStringLiteral("textborder"));
    const QString pic = loadSetting(QStringLiteral("Pic"));
    const QString picturePath = loadSetting(QStringLiteral("Extern"));
    const QString textColor = loadSetting(QStringLiteral("TColor"));
    const QString borderColor = loadSetting(QStringLiteral("BColor"));

    // Font size, at least 8; anything else gives 20.
    const std::optional<qint32> points = Dop1::TryTextToInt(fontSize);
    if (points && *points >= 8)
        m_targets.setFontSize(fontSize, *points);
    else
        m_targets.setFontSize(QStringLiteral("20"), 20);

    // Switches are on unless stored as exactly "0".
    m_targets.setStatusBarSwitch(statusBar != QLatin1String("0"));
    m_targets.setStayOnTopSwitch(stayOnTop != QLatin1String("0"));
    m_targets.setTextBorderSwitch(textBorder != QLatin1String("0"));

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

    m_loading = false;
    const QStringList errors = std::exchange(m_errors, {});
    for (const QString &message : errors)
        ShowStandardError(message);
}
