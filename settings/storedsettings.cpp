// SPDX-License-Identifier: MIT
// The stored settings' table.
#include "storedsettings.h"

namespace StoredSettings {

const QList<StoredSetting> &all()
{
    static const QList<StoredSetting> settings = {
        // Name, first run's default, value before the load.
        {Setting::Reset, QStringLiteral("RESET"), QStringLiteral("NO"), QString()},
        // Rose red before a first run, white before the load.
        {Setting::BorderColor, QStringLiteral("BColor"), QStringLiteral("8388863"), QStringLiteral("16777215")},
        {Setting::PictureFile, QStringLiteral("Extern"), QString(), QString()},
        // No entry of the list is selected before the load.
        {Setting::Background, QStringLiteral("Pic"), QStringLiteral("0"), QStringLiteral("-1")},
        {Setting::FontSize, QStringLiteral("Fontsize"), QString::number(FontSizeDefault), QStringLiteral("18")},
        {Setting::StatusBar, QStringLiteral("statusbar"), SwitchOff, SwitchOff},
        {Setting::StayOnTop, QStringLiteral("stayontop"), SwitchOn, SwitchOn},
        // Navy before a first run, black before the load.
        {Setting::TextColor, QStringLiteral("TColor"), QStringLiteral("8388608"), QStringLiteral("0")},
        {Setting::TextBorder, QStringLiteral("textborder"), SwitchOn, SwitchOn},
        {Setting::Position, QStringLiteral("Position"), QString(), QString(), false},
    };
    return settings;
}

const StoredSetting &of(Setting key)
{
    for (const StoredSetting &setting : all()) {
        if (setting.key == key)
            return setting;
    }
    Q_UNREACHABLE();
}

const StoredSetting *named(QStringView name)
{
    for (const StoredSetting &setting : all()) {
        if (name.compare(setting.name, Qt::CaseInsensitive) == 0)
            return &setting;
    }
    return nullptr;
}

qsizetype longestName()
{
    static const qsizetype longest = [] {
        qsizetype size = 0;
        for (const StoredSetting &setting : all())
            size = qMax(size, setting.name.size());
        return size;
    }();
    return longest;
}

QList<const StoredSetting *> firstRun()
{
    QList<const StoredSetting *> settings;
    for (const StoredSetting &setting : all()) {
        if (setting.storedOnFirstRun)
            settings << &setting;
    }
    return settings;
}

} // namespace StoredSettings
