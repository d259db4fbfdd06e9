// SPDX-License-Identifier: MIT
// The start-up load: the stored settings into the settings window's controls, once, shortly after
// the message loop starts, its writes made as one batch of the settings' writer.
#pragma once

#include <QString>
#include <QStringList>

// The controls the load fills, and the handlers it runs once they are filled.
enum class Setting;
class SettingsWriter;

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
    // Stores the stay-on-top switch, adds the tray icon, fills the address list.
    virtual void storeStayOnTop() = 0;
    virtual void addTrayIcon() = 0;
    virtual void listLocalAddresses() = 0;
};

class StartupLoad
{
public:
    StartupLoad(StartupLoadTargets &targets, SettingsWriter &writer) : m_targets(targets), m_writer(writer) {}

    void run();

    // Whether the load has filled the zone offset; from then on the tick keeps it current.
    bool zoneOffsetLoaded() const { return m_offsetLoaded; }

private:
    QString loadSetting(Setting key);
    void noteError(const QString &message);

    StartupLoadTargets &m_targets;
    SettingsWriter &m_writer;
    bool m_offsetLoaded = false;
    // A store that failed at the first-run check is not asked again during the load.
    bool m_storeFailedAtStart = false;
    // Every error of the load, shown once each at its end.
    QStringList m_errors;
};
