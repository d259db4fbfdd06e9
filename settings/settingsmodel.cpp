// SPDX-License-Identifier: MIT
// The live settings, from the values the controls have when the window is made.
#include "settingsmodel.h"

SettingsModel::SettingsModel(QObject *parent) : QObject(parent)
{
    for (const StoredSetting *setting : StoredSettings::loaded())
        m_values.insert(setting->key, StoredSettings::liveValue(*setting, setting->designed));
}

void SettingsModel::set(Setting key, const QVariant &value)
{
    Q_ASSERT(m_values.contains(key));
    QVariant &held = m_values[key];
    // In the form the setting's kind holds it: a comparison of two forms of one value is no change.
    QVariant converted = value;
    converted.convert(held.metaType());
    if (held == converted)
        return;
    held = converted;
    emit changed(key);
}

void SettingsModel::setZoneOffset(int seconds)
{
    m_zoneOffsetLoaded = true;
    if (seconds == m_zoneOffset)
        return;
    m_zoneOffset = seconds;
    emit zoneOffsetChanged(seconds);
}

void SettingsModel::setFirstPaintDone()
{
    if (m_firstPaintDone)
        return;
    m_firstPaintDone = true;
    emit firstPaintHandedOver();
}
