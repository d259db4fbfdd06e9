// SPDX-License-Identifier: MIT
// The live settings, from the values the controls have when the window is made.
#include "settingsmodel.h"

#include "storedsettings.h"

SettingsModel::SettingsModel(QObject *parent)
    : QObject(parent),
      m_fontSizeText(StoredSettings::designed(Setting::FontSize)),
      m_stayOnTop(StoredSettings::switchedOn(StoredSettings::designed(Setting::StayOnTop))),
      m_textBorder(StoredSettings::switchedOn(StoredSettings::designed(Setting::TextBorder))),
      m_statusBar(StoredSettings::switchedOn(StoredSettings::designed(Setting::StatusBar))),
      m_backgroundIndex(StoredSettings::designed(Setting::Background).toInt()),
      m_picturePath(StoredSettings::designed(Setting::PictureFile)),
      m_textColor(StoredSettings::designed(Setting::TextColor).toUInt()),
      m_borderColor(StoredSettings::designed(Setting::BorderColor).toUInt())
{
}

template <typename T>
void SettingsModel::update(T &member, const T &value, Value which)
{
    if (member == value)
        return;
    member = value;
    emit changed(which);
}

void SettingsModel::setFontSizeText(const QString &text)
{
    update(m_fontSizeText, text, Value::FontSize);
}

void SettingsModel::setZoneOffset(int seconds)
{
    m_zoneOffsetLoaded = true;
    update(m_zoneOffset, seconds, Value::ZoneOffset);
}

void SettingsModel::setStayOnTop(bool on)
{
    update(m_stayOnTop, on, Value::StayOnTop);
}

void SettingsModel::setTextBorder(bool on)
{
    update(m_textBorder, on, Value::TextBorder);
}

void SettingsModel::setStatusBar(bool on)
{
    update(m_statusBar, on, Value::StatusBar);
}

void SettingsModel::setBackgroundIndex(int index)
{
    update(m_backgroundIndex, index, Value::Background);
}

void SettingsModel::setPicturePath(const QString &path)
{
    update(m_picturePath, path, Value::PictureFile);
}

void SettingsModel::setTextColor(quint32 color)
{
    update(m_textColor, color, Value::TextColor);
}

void SettingsModel::setBorderColor(quint32 color)
{
    update(m_borderColor, color, Value::BorderColor);
}

void SettingsModel::setFirstPaintDone()
{
    update(m_firstPaintDone, true, Value::FirstPaint);
}
