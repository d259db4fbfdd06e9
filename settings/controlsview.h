// SPDX-License-Identifier: MIT
// The settings window's live values as the tick sees them (read-only, plus the few places it
// writes) and as the start-up load fills them: its controls and the zone offset it keeps.
#pragma once

#include "clock/livesettings.h"
#include "startupload.h"

class TForm1;

class ControlsView : public LiveSettingsView, public TickOutputs, public StartupLoadTargets
{
public:
    explicit ControlsView(TForm1 &form) : m_form(form) {}

    QString fontSizeText() const override;
    int zoneOffset() const override;
    bool zoneOffsetLoaded() const override;
    bool stayOnTop() const override;
    bool textBorder() const override;
    bool settingsStatusBarFlag() const override;
    int backgroundIndex() const override;
    QString picturePath() const override;
    quint32 textColor() const override;
    quint32 borderColor() const override;

    void setZoneOffset(int seconds) override;
    bool settingsStatusLineShown() const override;
    void setSettingsStatusLine(const QString &line) override;
    void refreshTray() override;

    void setFontSize(const QString &text, int points) override;
    void setStatusBarSwitch(bool on) override;
    void setStayOnTopSwitch(bool on) override;
    void setTextBorderSwitch(bool on) override;
    void setBackgroundIndex(int index) override;
    void setPicturePath(const QString &path) override;
    void setTextColor(quint32 color) override;
    void setBorderColor(quint32 color) override;
    void setClockPlace(std::optional<QPoint> place) override;
    void storeStayOnTop() override;
    void addTrayIcon() override;
    void listLocalAddresses() override;

private:
    TForm1 &m_form;
};
