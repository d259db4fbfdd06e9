// The settings window's controls as the tick sees them: read-only, plus the few places it writes.
#pragma once

#include "livesettings.h"

class TForm1;

class ControlsView : public LiveSettingsView, public TickOutputs
{
public:
    explicit ControlsView(TForm1 &form) : m_form(form) {}

    QString fontSizeText() const override;
    QString zoneOffsetText() const override;
    bool zoneOffsetLoaded() const override;
    bool stayOnTop() const override;
    bool textBorder() const override;
    bool settingsStatusBarFlag() const override;
    int backgroundIndex() const override;
    QString picturePath() const override;
    quint32 textColor() const override;
    quint32 borderColor() const override;

    void setZoneOffsetText(const QString &text) override;
    void setSettingsStatusLine(const QString &line) override;
    void refreshTray() override;

private:
    TForm1 &m_form;
};
