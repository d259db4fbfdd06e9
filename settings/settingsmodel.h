// SPDX-License-Identifier: MIT
// The live settings: every value the settings window's controls show, held in one object.
#pragma once

#include "clock/livesettings.h"
#include "storedsettings.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>

// The controls' handlers and the start-up load set it, the tick and the frame read it, and it says
// when a value changed: the settings window shows each change in its control, so that a read of
// the model always sees what the control shows. Until the load has run it holds the values the
// controls have when the window is made (the stored settings' table's designed values).
//
// A stored setting's value is held in its kind's form (storedsettings.h): a switch as a bool, the
// list's entry as an int, a colour as a colour value, the font size and a text as text. Two live
// values are stored nowhere: the zone offset and whether the first paint has handed over.
class SettingsModel : public QObject, public LiveSettingsView
{
    Q_OBJECT
public:
    explicit SettingsModel(QObject *parent = nullptr);

    QVariant value(Setting key) const { return m_values.value(key); }
    // A real change is told once by changed(); the same value again not at all.
    void set(Setting key, const QVariant &value);

    // The stored settings as their readers want them.
    QString fontSizeText() const override { return value(Setting::FontSize).toString(); }
    bool stayOnTop() const override { return value(Setting::StayOnTop).toBool(); }
    bool textBorder() const override { return value(Setting::TextBorder).toBool(); }
    bool statusBar() const { return value(Setting::StatusBar).toBool(); }
    // -1: no entry of the list selected.
    int backgroundIndex() const override { return value(Setting::Background).toInt(); }
    QString picturePath() const override { return value(Setting::PictureFile).toString(); }
    quint32 textColor() const override { return value(Setting::TextColor).toUInt(); }
    quint32 borderColor() const override { return value(Setting::BorderColor).toUInt(); }

    // Seconds to add to local time to reach UTC; until the start-up load has set it, it keeps its
    // 0. From the first call of setZoneOffset on, it counts as loaded.
    int zoneOffset() const override { return m_zoneOffset; }
    bool zoneOffsetLoaded() const override { return m_zoneOffsetLoaded; }
    void setZoneOffset(int seconds);
    // The settings window's status bar's own flag: set when the window is made, and nothing
    // clears it, not even hiding the window.
    bool settingsStatusBarFlag() const override { return true; }
    // The tray icon is wanted for the whole run: nothing changes it.
    bool trayIconWanted() const { return true; }
    // The settings window's first paint has handed over to the clock; once done, never undone.
    bool firstPaintDone() const { return m_firstPaintDone; }
    void setFirstPaintDone();

signals:
    void changed(Setting key);
    void zoneOffsetChanged(int seconds);
    void firstPaintHandedOver();

private:
    QHash<Setting, QVariant> m_values;
    int m_zoneOffset = 0;
    bool m_zoneOffsetLoaded = false;
    bool m_firstPaintDone = false;
};
