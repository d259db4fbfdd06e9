// SPDX-License-Identifier: MIT
// The stored settings in one table: each value's name in the store, its first run's default, the
// value its control shows before the load and its bounds, read by the store, the start-up load,
// the settings window and its handlers alike.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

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

// How a stored text becomes a live setting: the load's rule for it, and the form the live
// settings hold it in.
enum class SettingKind {
    // Not a live setting: the first-run marker, the clock's place (which its window keeps).
    NotLive,
    // On unless stored as exactly "0"; held as a bool.
    Switch,
    // The font size: an integer of at least FontSizeMinimum, else the default; held as the field's
    // text, and its spinner follows.
    Points,
    // An entry of the background list, 0 to PictureFileIndex, else none (-1); held as an int. A
    // text that is no integer at all is reported.
    Index,
    // As stored; held as text.
    Text,
    // The stored text's leading digits, 0 without any; held as a colour value (quint32).
    Colour,
};

struct StoredSetting
{
    Setting key;
    // The value's name in the store, as the program has always written it.
    QString name;
    // What the first run stores, and what a store that lacks the value loads and stores.
    QString firstRunDefault;
    // What the setting's control shows when the settings window is made, in the stored form;
    // empty for the values no control holds.
    QString designed;
    SettingKind kind = SettingKind::NotLive;
    // The load sets the live settings in this order, from 1; 0 for those it does not set.
    int loadStep = 0;
    bool storedOnFirstRun = true;
};

namespace StoredSettings {

// Every stored setting, in the order the first run stores them.
const QList<StoredSetting> &all();
const StoredSetting &of(Setting key);
inline const QString &name(Setting key) { return of(key).name; }
inline const QString &firstRunDefault(Setting key) { return of(key).firstRunDefault; }
inline const QString &designed(Setting key) { return of(key).designed; }
// The setting a store's name stands for, matched without regard to case as the program has
// always read them (a store edited by hand may spell "RESET" as "reset"); none for a name that
// is not the program's.
const StoredSetting *named(QStringView name);
// The longest name of a stored setting.
qsizetype longestName();
// The values the first run stores, in the order it stores them.
QList<const StoredSetting *> firstRun();
// The live settings, in the order the load sets them.
QList<const StoredSetting *> loaded();

// A stored text as its live value, by the setting's kind.
QVariant liveValue(const StoredSetting &setting, const QString &text);
// A live value as the store writes it.
QString storedText(const StoredSetting &setting, const QVariant &value);

// The font size in points. A stored size below the minimum, or none, loads as the default; the
// spinner steps between the minimum and its maximum and stands at the minimum before the load.
constexpr int FontSizeMinimum = 8;
constexpr int FontSizeSpinnerMaximum = 30;
constexpr int FontSizeDefault = 20;

// A switch is on unless stored as exactly this.
inline const QString SwitchOff = QStringLiteral("0");
inline const QString SwitchOn = QStringLiteral("1");
inline bool switchedOn(const QString &stored) { return stored != SwitchOff; }

} // namespace StoredSettings
