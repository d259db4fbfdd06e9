// SPDX-License-Identifier: MIT
// The stored settings in one table: each value's name in the store, its first run's default and
// its bounds, read by the start-up load, the handlers and the first run alike.
#pragma once

#include <QList>
#include <QString>

enum class Setting {
    // "NO" once the first run's defaults are stored; anything else stores them again.
    Reset,
    BorderColor,
    PictureFile,
    Background,
    FontSize,
    StatusBar,
    StayOnTop,
    TextColor,
    TextBorder,
    // The clock's outer top-left corner, "left,top"; missing until the user first moves it.
    Position,
};

struct StoredSetting
{
    Setting key;
    // The value's name in the store, as the program has always written it.
    QString name;
    // What the first run stores; only the entries that have one are stored then.
    QString firstRunDefault;
    bool storedOnFirstRun = true;
};

namespace StoredSettings {

const StoredSetting &of(Setting key);
inline const QString &name(Setting key) { return of(key).name; }
inline const QString &firstRunDefault(Setting key) { return of(key).firstRunDefault; }
// The values the first run stores, in the order it stores them.
QList<const StoredSetting *> firstRun();

// The font size in points. A stored size below the minimum, or none, loads as the default; the
// spinner steps between the minimum and its maximum. The field's own text, before the load and
// after anything typed that is not a number, is the designed size.
constexpr int FontSizeMinimum = 8;
constexpr int FontSizeSpinnerMaximum = 30;
constexpr int FontSizeDefault = 20;
constexpr int FontSizeDesigned = 18;

// A switch is on unless stored as exactly this.
inline const QString SwitchOff = QStringLiteral("0");
inline const QString SwitchOn = QStringLiteral("1");

} // namespace StoredSettings
