// SPDX-License-Identifier: MIT
// The start-up load: the stored settings into the live settings, once, shortly after the message
// loop starts, its writes' failures told once at its end; and the same rules for a setting set
// back to what is stored after a change the store refused.
#pragma once

#include "settingswriter.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <optional>

enum class Setting;

class SettingsModel;

// What the load has the settings window do besides setting the live settings.
class StartupLoadActions
{
public:
    virtual ~StartupLoadActions() = default;

    // The font size's spinner at a position, clamped to its own range; the field shows the live
    // settings' text.
    virtual void setFontSizeSpinner(int points) = 0;
    // The clock window's outer top-left corner; none: its designed place.
    virtual void placeClock(std::optional<QPoint> place) = 0;
    // Stores the stay-on-top switch, adds the tray icon, fills the address list.
    virtual void storeStayOnTop() = 0;
    virtual void addTrayIcon() = 0;
    virtual void listLocalAddresses() = 0;
};

class StartupLoad : private WriteFailures
{
public:
    StartupLoad(SettingsModel &settings, StartupLoadActions &actions, SettingsWriter &writer)
        : m_settings(settings), m_actions(actions), m_writer(writer)
    {
    }

    void run();

    // Sets a live setting to the value stored now, by the load's rules: what the next start
    // would show.
    void showStored(Setting key);

private:
    bool storeHasFailed() const override { return m_storeFailed; }
    void writeFailed(const QString &message) override;
    void noteError(const QString &message);
    // A live setting set to a stored text, by the load's rule for it.
    void show(Setting key, const QString &text);

    SettingsModel &m_settings;
    StartupLoadActions &m_actions;
    SettingsWriter &m_writer;
    // A store that failed a write of the load, or whose first-run marker cannot be read, is not
    // written again during the load.
    bool m_storeFailed = false;
    // Every error of the load, shown once each at its end.
    QStringList m_errors;
};
