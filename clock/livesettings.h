// SPDX-License-Identifier: MIT
// What the tick reads of the live settings, and where it hands back what it computed.
#pragma once

#include <QString>

// A narrow, read-only view of the controls that hold the configuration: the tick reads them
// afresh on every run and keeps no copy of anything the user can change.
class LiveSettingsView
{
public:
    virtual ~LiveSettingsView() = default;

    virtual QString fontSizeText() const = 0;
    // Seconds to add to local time to reach UTC, as the start-up load found it and the tick has
    // kept it since.
    virtual int zoneOffset() const = 0;
    // Until the start-up load has filled it, the zone offset keeps its 0.
    virtual bool zoneOffsetLoaded() const = 0;
    virtual bool stayOnTop() const = 0;
    virtual bool textBorder() const = 0;
    // The settings window's status bar's own visibility flag: whether the bottom edge turns
    // the text.
    virtual bool settingsStatusBarFlag() const = 0;
    virtual int backgroundIndex() const = 0;
    virtual QString picturePath() const = 0;
    virtual quint32 textColor() const = 0;
    virtual quint32 borderColor() const = 0;
};

// The places outside the clock window that the tick writes to.
class TickOutputs
{
public:
    virtual ~TickOutputs() = default;

    // Keeps the zone offset current across daylight-saving changes.
    virtual void setZoneOffset(int seconds) = 0;
    // Whether anyone sees the settings window's status line: one nobody sees is not written.
    virtual bool settingsStatusLineShown() const = 0;
    virtual void setSettingsStatusLine(const QString &line) = 0;
    // TrayTip holds the newest clock text; the tray icon is to show it.
    virtual void refreshTray() = 0;
};
