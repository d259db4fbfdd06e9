// SPDX-License-Identifier: MIT
// The stored settings' table.
#include "storedsettings.h"

namespace StoredSettings {

namespace {

// In the order the first run stores them.
const QList<StoredSetting> &table()
{
    static const QList<StoredSetting> settings = {
        {Setting::Reset, QStringLiteral("RESET"), QStringLiteral("NO")},
        {Setting::BorderColor, QStringLiteral("BColor"), QStringLiteral("8388863")},
        {Setting::PictureFile, QStringLiteral("Extern"), QString()},
        {Setting::Background, QStringLiteral("Pic"), QStringLiteral("0")},
        {Setting::FontSize, QStringLiteral("Fontsize"), QString::number(FontSizeDefault)},
        {Setting::StatusBar, QStringLiteral("statusbar"), SwitchOff},
        {Setting::StayOnTop, QStringLiteral("stayontop"), SwitchOn},
        {Setting::TextColor, QStringLiteral("TColor"), QStringLiteral("8388608")},
        {Setting::TextBorder, QStringLiteral("textborder"), SwitchOn},
        {Setting::Position, QStringLiteral("Position"), QString(), false},
    };
    return settings;
}

} // namespace

const StoredSetting &of(Setting key)
{
    for (const StoredSetting &setting : table()) {
        if (setting.key == key)
            return setting;
    }
    Q_UNREACHABLE();
}

QList<const StoredSetting *> firstRun()
{
    QList<const StoredSetting *> settings;
    for (const StoredSetting &setting : table()) {
        if (setting.storedOnFirstRun)
            settings << &setting;
    }
    return settings;
}

} // namespace StoredSettings
