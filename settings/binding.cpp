// SPDX-License-Identifier: MIT
// The live settings shown in the settings window's controls: each change of the model in its
// control, and the changes of the controls that run no handler (the list's selection, the colour
// swatches) in the model.
#include "unit1.h"

#include "clock/unit3.h"
#include "colorpanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

void TForm1::bindLiveSettings()
{
    // Each live setting's control: the one place that pairs them.
    m_controlOf = {
        {Setting::FontSize, Edit2},     {Setting::StatusBar, CheckBox5},   {Setting::StayOnTop, CheckBox1},
        {Setting::TextBorder, CheckBox4}, {Setting::Background, ComboBox1}, {Setting::PictureFile, Memo1},
        {Setting::TextColor, Panel2},   {Setting::BorderColor, Panel3},
    };
    for (auto it = m_controlOf.cbegin(); it != m_controlOf.cend(); ++it) {
        const Setting key = it.key();
        // The list's selection changes without its handler too (picked by its completion, or left
        // by its field on losing the focus), and a swatch has no handler at all: what they show is
        // the setting.
        if (auto *list = qobject_cast<QComboBox *>(it.value()))
            connect(list, &QComboBox::currentIndexChanged, &m_settings, [this, key](int index) { m_settings.set(key, index); });
        else if (auto *swatch = qobject_cast<ColorPanel *>(it.value()))
            connect(swatch, &ColorPanel::colorChanged, &m_settings, [this, key](quint32 color) { m_settings.set(key, color); });
    }
    connect(&m_settings, &SettingsModel::changed, this, [this](Setting key) {
        ReportingErrors([&] { showLiveValue(key); });
    });
    connect(&m_settings, &SettingsModel::zoneOffsetChanged, Edit1,
            [this](int seconds) { Edit1->setText(QString::number(seconds)); });
    connect(&m_settings, &SettingsModel::firstPaintHandedOver, CheckBox3, [this] { CheckBox3->setChecked(true); });
    // The clock's status bar follows the switch, however it was set: by a click, by the load, or
    // back to the stored state after a change the store refused.
    connect(&m_settings, &SettingsModel::changed, &m_clockWindow, [this](Setting key) {
        if (key == Setting::StatusBar)
            m_clockWindow.setStatusBarShown(m_settings.statusBar());
    });
}

// A control set to the value it already shows gives no signal: its handler runs only for a real
// change, as when the user makes it.
void TForm1::showLiveValue(Setting key)
{
    QObject *control = m_controlOf.value(key);
    const QVariant value = m_settings.value(key);
    if (auto *box = qobject_cast<QCheckBox *>(control))
        box->setChecked(value.toBool());
    else if (auto *field = qobject_cast<QLineEdit *>(control))
        field->setText(value.toString());
    else if (auto *list = qobject_cast<QComboBox *>(control))
        list->setCurrentIndex(value.toInt());
    else if (auto *swatch = qobject_cast<ColorPanel *>(control))
        swatch->setColor(value.toUInt());
}

void TForm1::setZoneOffset(int seconds)
{
    m_settings.setZoneOffset(seconds);
}
