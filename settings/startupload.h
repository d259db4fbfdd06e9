// SPDX-License-Identifier: MIT
// The start-up load: the stored settings into the settings window's controls, once, shortly after
// the message loop starts, its writes' failures told once at its end; and the same rules for a
// control set back to what is stored after a change the store refused.
#pragma once

#include "settingswriter.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <optional>

enum class Setting;

// The controls the load fills, and the handlers it runs once they are filled.
class StartupLoadTargets
{
public:
    virtual ~StartupLoadTargets() = default;

    virtual void setZoneOffset(int seconds) = 0;
    // The font-size field and the position of its spinner.
    virtual void setFontSize(const QString &text, int points) = 0;
    virtual void setStatusBarSwitch(bool on) = 0;
    virtual void setStayOnTopSwitch(bool on) = 0;
    virtual void setTextBorderSwitch(bool on) = 0;
    // -1 selects nothing.
    virtual void setBackgroundIndex(int index) = 0;
    virtual void setPicturePath(const QString &path) = 0;
    virtual void setTextColor(quint32 color) = 0;
    virtual void setBorderColor(quint32 color) = 0;
    // The clock window's outer top-left corner; none: its designed place.
    virtual void setClockPlace(std::optional<QPoint> place) = 0;
    // Stores the stay-on-top switch, adds the tray icon, fills the address list.
    virtual void storeStayOnTop() = 0;
    virtual void addTrayIcon() = 0;
    virtual void listLocalAddresses() = 0;
};

class StartupLoad : private WriteFailures
{
public:
    StartupLoad(StartupLoadTargets &targets, SettingsWriter &writer) : m_targets(targets), m_writer(writer) {}

    void run();

    // Sets a setting's control to the value stored now, by the load's rules: what the next start
    // would show.
    void showStored(Setting key);

    // Whether the load has filled the zone offset; from then on the tick keeps it current.
    bool zoneOffsetLoaded() const { return m_offsetLoaded; }

private:
    bool storeHasFailed() const override { return m_storeFailed; }
    void writeFailed(const QString &message) override;
    void noteError(const QString &message);
    // A setting's control set to a stored text, by the load's rule for it.
    void show(Setting key, const QString &text);

    StartupLoadTargets &m_targets;
    SettingsWriter &m_writer;
    bool m_offsetLoaded = false;
    // A store that failed a write of the load, or whose first-run marker cannot be read, is not
    // written again during the load.
    bool m_storeFailed = false;
    // Every error of the load, shown once each at its end.
    QStringList m_errors;
};
