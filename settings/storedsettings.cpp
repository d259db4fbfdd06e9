// SPDX-License-Identifier: MIT
// The stored settings' table.
#include "storedsettings.h"

#include "resources/art.h"
#include "util/dop1.h"

#include <algorithm>

namespace StoredSettings {

// Holds one row per setting and derives the rest from it: lookups by key or name, the first-run
// and load lists, and the conversions between stored text and live value. The rows sit in a
// constant function-local static, so the references and pointers handed out stay valid while the
// program runs. Both conversions switch on the row's kind, which therefore also fixes the live
// value's type.
const QList<StoredSetting> &all()
{
    using Kind = SettingKind;
    // A row that stops early takes the struct's defaults: Reset becomes NotLive with load step 0
    // and is stored on the first run.
    static const QList<StoredSetting> settings = {
        // Name, first run's default, value before the load, kind, the load's step.
        {Setting::Reset, QStringLiteral("RESET"), QStringLiteral("NO"), QString()},
        // Rose red before a first run, white before the load.
        {Setting::BorderColor, QStringLiteral("BColor"), QStringLiteral("8388863"), QStringLiteral("16777215"),
         Kind::Colour, 8},
        {Setting::PictureFile, QStringLiteral("Extern"), QString(), QString(), Kind::Text, 6},
        // No entry of the list is selected before the load.
        {Setting::Background, QStringLiteral("Pic"), QStringLiteral("0"), QStringLiteral("-1"), Kind::Index, 5},
        {Setting::FontSize, QStringLiteral("Fontsize"), QString::number(FontSizeDefault), QStringLiteral("18"),
         Kind::Points, 1},
        {Setting::StatusBar, QStringLiteral("statusbar"), SwitchOff, SwitchOff, Kind::Switch, 2},
        {Setting::StayOnTop, QStringLiteral("stayontop"), SwitchOn, SwitchOn, Kind::Switch, 3},
        // Navy before a first run, black before the load.
        {Setting::TextColor, QStringLiteral("TColor"), QStringLiteral("8388608"), QStringLiteral("0"), Kind::Colour, 7},
        {Setting::TextBorder, QStringLiteral("textborder"), SwitchOn, SwitchOn, Kind::Switch, 4},
        {Setting::Position, QStringLiteral("Position"), QString(), QString(), Kind::NotLive, 0, false},
    };
    return settings;
}

const StoredSetting &of(Setting key)
{
    for (const StoredSetting &setting : all()) {
        if (setting.key == key)
            return setting;
    }
    // Every Setting needs a row: a key without one is undefined behaviour here, not an error the
    // caller could catch.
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
    // Worked out on the first call and kept, since the rows never change; "textborder" makes it
    // 10.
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
        // Position alone is left out, so a missing place stays missing instead of being stored as
        // empty text.
        if (setting.storedOnFirstRun)
            settings << &setting;
    }
    return settings;
}

QList<const StoredSetting *> loaded()
{
    QList<const StoredSetting *> settings;
    for (const StoredSetting &setting : all()) {
        if (setting.loadStep > 0)
            settings << &setting;
    }
    // The steps are distinct, so the order is fixed: FontSize (1) comes first and BorderColor (8)
    // last, wherever their rows stand.
    std::sort(settings.begin(), settings.end(),
              [](const StoredSetting *a, const StoredSetting *b) { return a->loadStep < b->loadStep; });
    return settings;
}

QVariant liveValue(const StoredSetting &setting, const QString &text)
{
    switch (setting.kind) {
    case SettingKind::Switch:
        return switchedOn(text);
    case SettingKind::Points: {
        // No upper limit: the spinner shows its own.
        const std::optional<qint32> points = Dop1::TryTextToInt(text);
        // The text itself is kept, not the parsed number: "40" stays "40", while "7" becomes "20".
        return points && *points >= FontSizeMinimum ? text : QString::number(FontSizeDefault);
    }
    case SettingKind::Index: {
        const std::optional<qint32> index = Dop1::TryTextToInt(text);
        // Text that is no integer and a number out of range both end as -1.
        return index && *index >= 0 && *index <= PictureFileIndex ? *index : -1;
    }
    case SettingKind::Text:
        return text;
    case SettingKind::Colour:
        return quint32(Dop1::AtoL(text));
    case SettingKind::NotLive:
        break;
    }
    // NotLive settings give an invalid QVariant.
    return {};
}

QString storedText(const StoredSetting &setting, const QVariant &value)
{
    switch (setting.kind) {
    case SettingKind::Switch:
        // A switch stored as "5" loads as on and is written back as "1".
        return value.toBool() ? SwitchOn : SwitchOff;
    case SettingKind::Index:
        return QString::number(value.toInt());
    case SettingKind::Colour:
        return QString::number(value.toUInt());
    case SettingKind::Points:
    case SettingKind::Text:
    case SettingKind::NotLive:
        break;
    }
    // Points are already held as text, so they go back unchanged.
    return value.toString();
}

} // namespace StoredSettings
