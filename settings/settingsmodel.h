// SPDX-License-Identifier: MIT
// The live settings: every value the settings window's controls show, held in one object.
#pragma once

#include "clock/livesettings.h"

#include <QObject>
#include <QString>

// The controls' handlers and the start-up load set it, the tick and the frame read it, and it says
// when a value changed: the settings window shows each change in its control, so that a read of
// the model always sees what the control shows. Until the load has run it holds the values the
// controls have when the window is made.
class SettingsModel : public QObject, public LiveSettingsView
{
    Q_OBJECT
public:
    enum class Value {
        FontSize,
        ZoneOffset,
        StayOnTop,
        TextBorder,
        StatusBar,
        Background,
        PictureFile,
        TextColor,
        BorderColor,
        FirstPaint,
    };
    Q_ENUM(Value)

    explicit SettingsModel(QObject *parent = nullptr);

    // The font size as its field's text, converted to an integer where it is used.
    QString fontSizeText() const override { return m_fontSizeText; }
    int zoneOffset() const override { return m_zoneOffset; }
    // Until the start-up load has set the zone offset, it keeps its 0.
    bool zoneOffsetLoaded() const override { return m_zoneOffsetLoaded; }
    bool stayOnTop() const override { return m_stayOnTop; }
    bool textBorder() const override { return m_textBorder; }
    bool statusBar() const { return m_statusBar; }
    // The settings window's status bar's own flag: set when the window is made, and nothing
    // clears it, not even hiding the window.
    bool settingsStatusBarFlag() const override { return true; }
    // -1: no entry of the list selected.
    int backgroundIndex() const override { return m_backgroundIndex; }
    QString picturePath() const override { return m_picturePath; }
    quint32 textColor() const override { return m_textColor; }
    quint32 borderColor() const override { return m_borderColor; }
    // The tray icon is wanted for the whole run: nothing changes it.
    bool trayIconWanted() const { return true; }
    // The settings window's first paint has handed over to the clock.
    bool firstPaintDone() const { return m_firstPaintDone; }

    // Each sets its value; a real change is told once by changed(), the same value not at all.
    void setFontSizeText(const QString &text);
    // From the first call on, the zone offset counts as loaded.
    void setZoneOffset(int seconds);
    void setStayOnTop(bool on);
    void setTextBorder(bool on);
    void setStatusBar(bool on);
    void setBackgroundIndex(int index);
    void setPicturePath(const QString &path);
    void setTextColor(quint32 color);
    void setBorderColor(quint32 color);
    void setFirstPaintDone();

signals:
    void changed(SettingsModel::Value value);

private:
    template <typename T>
    void update(T &member, const T &value, Value which);

    QString m_fontSizeText;
    int m_zoneOffset = 0;
    bool m_zoneOffsetLoaded = false;
    bool m_stayOnTop = false;
    bool m_textBorder = false;
    bool m_statusBar = false;
    int m_backgroundIndex = -1;
    QString m_picturePath;
    quint32 m_textColor = 0;
    quint32 m_borderColor = 0;
    bool m_firstPaintDone = false;
};
