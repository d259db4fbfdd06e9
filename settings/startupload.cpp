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
    try {
        if (Dop1::ReadSetting(QStringLiteral("RESET")) != QLatin1String("NO")) {
            for (const auto &[name, value] : Defaults())
                Dop1::WriteSetting(name, value);
        }
    } catch (const TickoraError &error) {
        noteError(error.message());
        m_storeFailedAtStart = true;
    }

    // The offset in force now.
    m_targets.setZoneOffsetText(QString::number(SampleClock().zoneOffset));
    m_offsetLoaded = true;

    // Font size, at least 8; anything else gives 20.
    const QString fontSize = loadSetting(QStringLiteral("Fontsize"));
    const std::optional<qint32> points = Dop1::TryTextToInt(fontSize);
    if (points && *points >= 8)
        m_targets.setFontSize(fontSize, *points);
    else
        m_targets.setFontSize(QStringLiteral("20"), 20);

    // Switches are on unless stored as exactly "0".
    m_targets.setStatusBarSwitch(loadSetting(QStringLiteral("statusbar")) != QLatin1String("0"));
    m_targets.setStayOnTopSwitch(loadSetting(QStringLiteral("stayontop")) != QLatin1String("0"));
    m_targets.setTextBorderSwitch(loadSetting(QStringLiteral("textborder")) != QLatin1String("0"));

    // The background; an index that is not an integer or out of range selects nothing.
    const QString pic = loadSetting(QStringLiteral("Pic"));
    const std::optional<qint32> index = Dop1::TryTextToInt(pic);
    if (!index)
        noteError(Dop1::NotAnIntegerMessage(pic));
    m_targets.setBackgroundIndex(index && *index >= 0 && *index <= PictureFileIndex ? *index : -1);

    m_targets.setPicturePath(loadSetting(QStringLiteral("Extern")));
    m_targets.setTextColor(quint32(Dop1::AtoL(loadSetting(QStringLiteral("TColor")))));
    m_targets.setBorderColor(quint32(Dop1::AtoL(loadSetting(QStringLiteral("BColor")))));

    m_targets.storeStayOnTop();
    m_targets.addTrayIcon();
    m_targets.listLocalAddresses();

    m_loading = false;
    const QStringList errors = std::exchange(m_errors, {});
    for (const QString &message : errors)
        ShowStandardError(message);
}
